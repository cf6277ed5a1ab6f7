#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <cstdint>
#include <string>

namespace skVek {

struct MXReaderImpl;

/// Collects the connected parts of the surfaces in control-cage files, with their symmetry frozen. A surface that is
/// not manifold is passed over. A copy is a view of the same list and must not outlive its source.
class QUILLORY_EXPORT MXReader {
public:
    MXReader();
    MXReader(const MXReader& other);
    MXReader(MXReader&& other) noexcept;
    ~MXReader();

    /// Read a one-surface file. False, adding nothing, when it does not open or is damaged.
    bool readMXM(std::string path);
    bool readMXMString(std::string text);
    /// Reads a several-surface file. True for any file that opens; a damaged one adds nothing.
    bool readMXS(std::string path);

    /// The number of parts read so far.
    std::uint64_t subdivsCount() const;
    /// Appends a part to a cage and commits. False, with the cage unchanged, for a bad index or a rejected result.
    /// Throws as `getTopoManip` does, and `std::bad_weak_ptr` for a cage without an algorithm side.
    bool assignSurfaceToControlCage(skVom::SubdivControlCage& cage, int index);
    /// Raises a part to the kernel's current behaviour version. False for a bad index.
    bool updateMorphelVersion(int index);

private:
    sk::Holder<MXReaderImpl> mImpl;
};

}  // namespace skVek
