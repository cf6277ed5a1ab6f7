/*
 * Lets the kernel read and write a caller's string or standard stream through one global set of
 * callbacks. The first adaptor built registers them; the kernel then passes an adaptor back as a
 * plain pointer, and a virtual call picks the string or the standard-stream version. Both versions
 * keep a single cursor for reading and writing, and ignore a null buffer. StreamHolder owns the
 * adaptor and builds the kernel stream over it on first request.
 */
#include "morphel/Streams.h"

#include <algorithm>
#include <istream>

namespace morphel {
namespace {

/// A kernel callback that calls one operation of the adaptor.
template <auto kOperation, class... Arguments>
auto forward(void* adaptor, Arguments... arguments) {
    // The pointer must have been a `StreamWrapper*` when it became `void*`, or this cast is
    // invalid. Calling through a member pointer still dispatches virtually, so the derived class's
    // override runs.
    return (static_cast<StreamWrapper*>(adaptor)->*kOperation)(arguments...);
}

}  // namespace

StreamWrapper::StreamWrapper() {
    if (morphels_StreamCallbacks_set()) return;
    morphels_setStreamCallbacks_canRead(forward<&StreamWrapper::canRead>);
    morphels_setStreamCallbacks_canWrite(forward<&StreamWrapper::canWrite>);
    morphels_setStreamCallbacks_canSeek(forward<&StreamWrapper::canSeek>);
    morphels_setStreamCallbacks_eof(forward<&StreamWrapper::eof>);
    morphels_setStreamCallbacks_fail(forward<&StreamWrapper::fail>);
    morphels_setStreamCallbacks_size(forward<&StreamWrapper::size>);
    morphels_setStreamCallbacks_cursorPosition(forward<&StreamWrapper::cursorPosition>);
    morphels_setStreamCallbacks_clearError(forward<&StreamWrapper::clearError>);
    morphels_setStreamCallbacks_readByte(forward<&StreamWrapper::readByte>);
    morphels_setStreamCallbacks_writeByte(forward<&StreamWrapper::writeByte, std::uint8_t>);
    morphels_setStreamCallbacks_seekInternal(forward<&StreamWrapper::seekInternal, std::uint64_t>);
    morphels_setStreamCallbacks_readBytes(forward<&StreamWrapper::readBytes, std::uint8_t*, std::uint64_t>);
    morphels_setStreamCallbacks_writeBytes(forward<&StreamWrapper::writeBytes, const std::uint8_t*, std::uint64_t>);
    // Takes ownership: the adaptor is closed and then deleted, so nothing else may still own it
    // when the kernel calls this.
    morphels_setStreamCallbacks_destroy(
        [](void* adaptor) { std::unique_ptr<StreamWrapper>(static_cast<StreamWrapper*>(adaptor))->close(); });
}

std::uint8_t StringWrapper::readByte() {
    std::uint8_t byte = 0;
    readBytes(&byte, 1);
    return byte;
}

// Clamps to the end, so a cursor at 8 in a text of 5 bytes becomes 5.
void StringWrapper::seekInternal(std::uint64_t position) { position_ = std::min(position, size()); }

void StringWrapper::readBytes(std::uint8_t* bytes, std::uint64_t count) {
    if (!bytes) return;
    // The caller may have shortened the string since the last call, and `copy` throws when its
    // start lies past the end. With 5 bytes, the cursor at 3 and a count of 4, two bytes are
    // copied, the cursor becomes 5 and the error is set.
    seekInternal(position_);
    const std::uint64_t copied = text_->copy(reinterpret_cast<char*>(bytes), count, position_);
    position_ += copied;
    if (copied < count) error_ = true;
}

void StringWrapper::writeBytes(const std::uint8_t* bytes, std::uint64_t count) {
    if (!bytes) return;
    seekInternal(position_);
    // Never shrinks the text, and must come before `data()` because growing can move the buffer.
    // Writing 5 bytes at 4 into 6 bytes gives 9: two overwritten, three appended.
    text_->resize(std::max(size(), position_ + count));
    std::copy_n(bytes, count, text_->data() + position_);
    position_ += count;
}

bool EditSeekStreamWrapper::eof() const { return stream_->eof(); }
bool EditSeekStreamWrapper::fail() const { return stream_->fail(); }
void EditSeekStreamWrapper::clearError() { stream_->clear(); }
void EditSeekStreamWrapper::close() { stream_->flush(); }

std::uint64_t EditSeekStreamWrapper::size() {
    const std::streamoff position = stream_->tellp();
    const std::streamoff end = stream_->seekp(0, std::ios::end).tellp();
    // Drops the state flags too, so `readBytes` sets its own only after calling this. The cursor
    // is put back when it was not already at the end.
    stream_->clear();
    if (position < end) stream_->seekp(position);
    return static_cast<std::uint64_t>(std::max<std::streamoff>(end, 0));
}

std::uint64_t EditSeekStreamWrapper::cursorPosition() {
    const std::streamoff position = stream_->tellp();
    if (position >= 0) return static_cast<std::uint64_t>(position);
    stream_->clear();
    return 0;
}

std::uint8_t EditSeekStreamWrapper::readByte() {
    const std::streamoff position = stream_->tellp();
    char byte = 0;
    // Get and put positions may be separate, so the read starts from the put position and then
    // moves that on by one. At the end of the data the cursor stays and the result is 0.
    if (stream_->seekg(position).get(byte)) stream_->seekp(position + 1);
    return static_cast<std::uint8_t>(byte);
}

void EditSeekStreamWrapper::seekInternal(std::uint64_t position) {
    stream_->seekp(static_cast<std::streamoff>(position));
}

void EditSeekStreamWrapper::readBytes(std::uint8_t* bytes, std::uint64_t count) {
    if (!bytes) return;
    const std::streamoff position = stream_->tellp();
    stream_->seekg(position).read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::uint64_t>(stream_->gcount());
    // A stream that has failed does not seek.
    stream_->clear();
    stream_->seekp(position + static_cast<std::streamoff>(got));
    // With 10 bytes and the cursor at 6, a count of 6 gets 4 and sets both flags, while a count of
    // 4 succeeds but sets end-of-file, matching `StringWrapper::eof`.
    if (got < count) {
        stream_->setstate(std::ios::eofbit | std::ios::failbit);
    } else if (size() == cursorPosition()) {
        stream_->setstate(std::ios::eofbit);
    }
}

void EditSeekStreamWrapper::writeBytes(const std::uint8_t* bytes, std::uint64_t count) {
    if (!bytes) return;
    // Having read to the end must not stop a write.
    stream_->clear(stream_->rdstate() & ~std::ios::eofbit);
    // A failure flag is still set at this point if there was one, and then nothing is written.
    stream_->write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

StreamHolder StreamHolder::fromString(std::string* text) { return StreamHolder(std::make_unique<StringWrapper>(text)); }

StreamHolder StreamHolder::fromIOStream(std::iostream* stream) {
    return StreamHolder(std::make_unique<EditSeekStreamWrapper>(stream));
}

morphels_Stream* StreamHolder::stream() {
    if (!stream_) stream_.reset(morphels_createCallbackStream(adaptor_.get(), false));
    if (!stream_) throw Outcome(Outcome::kFailure);
    return stream_.get();
}

}  // namespace morphel
