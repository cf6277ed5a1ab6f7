// Control-cage files of both kinds. Whatever loads must give a sound cage that can be edited and saved again.

#include <quillory/MXReader.h>
#include <quillory/MXWriter.h>
#include <quillory/SubdivExtrudeFaces.h>

#include "TestCage.h"
#include "target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skVek::MXReader reader;
    reader.readMXMString(textOf(data, size));
    reader.readMXS(ScratchFile(textOf(data, size)).path);
    if (reader.subdivsCount() == 0) return 0;

    const fixtures::TestCage cage;
    for (int part = 0; part < static_cast<int>(reader.subdivsCount()); ++part)
        reader.assignSurfaceToControlCage(cage, part);
    check(fixtures::isConsistent(cage));
    check(skVek::MXReader().readMXMString(skVek::serializeAsMXM(cage, "")));
    skVek::SubdivExtrudeFaces().extrude(cage, {cage.mesh().firstFace()});
    check(fixtures::isConsistent(cage));
    return 0;
}
