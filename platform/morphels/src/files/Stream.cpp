/*
 * Offers one stream interface over two sources: functions supplied by the caller, or a C file. The
 * caller's functions sit in one table for the whole process, filled through the generated setters,
 * and all of them must be set before a callback stream can be created. Callback streams look the
 * functions up at each use, so a later change also reaches streams that already exist.
 */
#include "files/Stream.h"

#include <atomic>
#include <cstdio>
#include <iterator>

namespace {

struct {
#define MORPHELS_FIELD(name, Result, parameters) std::atomic<Result(*) parameters> name{nullptr};
    MORPHELS_STREAM_CALLBACKS(MORPHELS_FIELD)
} callbacks;

class CallbackStream final : public morphels_Stream {
public:
    CallbackStream(void* user, bool ownsUser) : user_(user), ownsUser_(ownsUser) {}
    ~CallbackStream() override {
        if (ownsUser_) callbacks.destroy.load()(user_);
    }

    bool isBad() const override { return callbacks.fail.load()(user_); }

    std::optional<std::string> readRest() override {
        if (!callbacks.canRead.load()(user_)) return {};
        const std::uint64_t position = callbacks.cursorPosition.load()(user_);
        const std::uint64_t size = callbacks.size.load()(user_);
        // A cursor beyond the end gives an empty text. With size 10 and position 12 the unsigned
        // difference would otherwise wrap to a huge length; with position 4 it is 6.
        std::string text(size > position ? size - position : 0, '\0');
        callbacks.readBytes.load()(user_, reinterpret_cast<std::uint8_t*>(text.data()), text.size());
        // The result of the read callback is not used, so an error shows only through `fail`.
        if (isBad()) return {};
        return text;
    }

    bool write(std::string_view text) override {
        if (!callbacks.canWrite.load()(user_)) return false;
        callbacks.writeBytes.load()(user_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return !isBad();
    }

private:
    void* user_;
    bool ownsUser_;
};

class FileStream final : public morphels_Stream {
public:
    FileStream(const char* path, const char* mode) : file_(std::fopen(path, mode)) {}
    // Two copies would both close the same file.
    FileStream(const FileStream&) = delete;
    ~FileStream() override {
        if (file_) std::fclose(file_);
    }

    bool isBad() const override { return !file_ || std::ferror(file_); }

    std::optional<std::string> readRest() override {
        if (isBad()) return {};
        std::string text;
        char block[1 << 14];
        while (const std::size_t count = std::fread(block, 1, sizeof block, file_)) text.append(block, count);
        // `fread` returns 0 at the end of the file and on an error alike, and this tells them
        // apart.
        if (isBad()) return {};
        return text;
    }

    bool write(std::string_view text) override {
        // The flush makes a failure to pass on buffered bytes show here and not at closing, where
        // the result is ignored.
        return !isBad() && std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    }

private:
    std::FILE* file_;
};

}  // namespace

#define MORPHELS_DEFINE_SETTER(name, Result, parameters) \
    void morphels_setStreamCallbacks_##name(Result(*callback) parameters) { callbacks.name = callback; }
MORPHELS_STREAM_CALLBACKS(MORPHELS_DEFINE_SETTER)

bool morphels_StreamCallbacks_set() {
#define MORPHELS_REQUIRE(name, Result, parameters) \
    if (!callbacks.name.load()) return false;
    MORPHELS_STREAM_CALLBACKS(MORPHELS_REQUIRE)
    return true;
}

// When a callback is missing the result is null and `user` stays with the caller, even if
// `ownsUser` is true.
morphels_Stream* morphels_createCallbackStream(void* user, bool ownsUser) {
    return morphels_StreamCallbacks_set() ? new CallbackStream(user, ownsUser) : nullptr;
}

// The mode is a position in the list, so 1 opens with "wb" and 4 gives null. A file that cannot be
// opened still gives a stream, which reports itself as bad.
morphels_Stream* morphels_createFileStream(const char* path, std::uint32_t mode) {
    constexpr const char* kModes[] = {"rb", "wb", "ab", "r+b"};
    return mode < std::size(kModes) ? new FileStream(path, kModes[mode]) : nullptr;
}

bool morphels_isStreamBad(const morphels_Stream* stream) { return stream->isBad(); }
void morphels_destroyStream(morphels_Stream* stream) { delete stream; }
