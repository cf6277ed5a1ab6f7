#pragma once

#include <strata/export.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace skGeom {

class TopoMesh;

/// Collects the bytes of a packet, little-endian, for the host to store.
class STRATA_EXPORT PFWriteContext {
public:
    void writeInt(std::int32_t value);
    void writeDouble(double value);
    void writeText(std::string_view text);

    const std::string& bytes() const { return mBytes; }

private:
    void writeBits(std::uint64_t bits, int size);

    std::string mBytes;
};

/// Reads a packet from bytes that outlive it. Reading past their end gives zeros and sets failed().
class STRATA_EXPORT PFReadContext {
public:
    explicit PFReadContext(std::string_view bytes) : mBytes(bytes) {}

    std::int32_t readInt();
    double readDouble();
    std::string_view readText();

    bool failed() const { return mFailed; }

private:
    std::string_view take(std::size_t size);
    std::uint64_t readBits(int size);

    std::string_view mBytes;
    bool mFailed = false;
};

/// What TopoMesh::onWritePF and onReadPF do.
STRATA_EXPORT void writeTopoMeshPF(const TopoMesh& mesh, PFWriteContext& context);
STRATA_EXPORT bool readTopoMeshPF(TopoMesh& mesh, PFReadContext& context);

}  // namespace skGeom
