#pragma once

#include <morphels/files.h>

#include <iosfwd>
#include <memory>
#include <string>

#include "morphel/Handles.h"

namespace morphel {

using UniqueStream = UniqueHandle<morphels_Stream, morphels_destroyStream>;

/// A byte stream lent to the kernel. No operation throws.
class StreamWrapper {
public:
    /// The first one registers the kernel's stream callbacks.
    StreamWrapper();

    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    virtual bool canSeek() const = 0;
    virtual bool eof() const = 0;
    virtual bool fail() const = 0;
    virtual std::uint64_t size() = 0;
    virtual std::uint64_t cursorPosition() = 0;
    virtual void clearError() = 0;
    /// Past the end, gives 0 and fails.
    virtual std::uint8_t readByte() = 0;
    virtual void writeByte(std::uint8_t byte) = 0;
    virtual void seekInternal(std::uint64_t position) = 0;
    /// Reads what there is, and fails if that is less than `count`.
    virtual void readBytes(std::uint8_t* bytes, std::uint64_t count) = 0;
    virtual void writeBytes(const std::uint8_t* bytes, std::uint64_t count) = 0;
    virtual void close() {}
    virtual ~StreamWrapper() = default;
};

/// Over the caller's string. Writing overwrites, then appends.
class StringWrapper final : public StreamWrapper {
public:
    explicit StringWrapper(std::string* text) : text_(text) {}

    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    bool canSeek() const override { return true; }
    bool eof() const override { return position_ >= text_->size(); }
    bool fail() const override { return error_; }
    std::uint64_t size() override { return text_->size(); }
    std::uint64_t cursorPosition() override { return position_; }
    void clearError() override { error_ = false; }
    std::uint8_t readByte() override;
    void writeByte(std::uint8_t byte) override { writeBytes(&byte, 1); }
    void seekInternal(std::uint64_t position) override;
    void readBytes(std::uint8_t* bytes, std::uint64_t count) override;
    void writeBytes(const std::uint8_t* bytes, std::uint64_t count) override;

private:
    std::string* text_;
    std::uint64_t position_ = 0;
    bool error_ = false;
};

/// Over the caller's standard stream, whose put position is the one cursor for reading and writing.
class EditSeekStreamWrapper final : public StreamWrapper {
public:
    explicit EditSeekStreamWrapper(std::iostream* stream) : stream_(stream) {}
    ~EditSeekStreamWrapper() override { close(); }

    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    bool canSeek() const override { return true; }
    bool eof() const override;
    bool fail() const override;
    std::uint64_t size() override;
    std::uint64_t cursorPosition() override;
    void clearError() override;
    std::uint8_t readByte() override;
    void writeByte(std::uint8_t byte) override { writeBytes(&byte, 1); }
    void seekInternal(std::uint64_t position) override;
    void readBytes(std::uint8_t* bytes, std::uint64_t count) override;
    void writeBytes(const std::uint8_t* bytes, std::uint64_t count) override;
    void close() override;

private:
    std::iostream* stream_;
};

/// Owns an adaptor and the kernel stream over it. The text or standard stream must outlive the holder.
class StreamHolder {
public:
    static StreamHolder fromString(std::string* text);
    static StreamHolder fromIOStream(std::iostream* stream);

    /// Made on first use. Throws `Outcome::kFailure` when the kernel makes none.
    morphels_Stream* stream();

private:
    explicit StreamHolder(std::unique_ptr<StreamWrapper> adaptor) : adaptor_(std::move(adaptor)) {}

    UniqueStream stream_;
    std::unique_ptr<StreamWrapper> adaptor_;
};

}  // namespace morphel
