// The packet of a cage's mesh. Whatever is accepted must give a sound cage that can be edited.

#include <quillory/SubdivExtrudeFaces.h>
#include <strata/TopoMeshPacket.h>

#include "TestCage.h"
#include "target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = textOf(data, size);
    skGeom::PFReadContext packet(bytes);
    const sk::Reference<skVom::subdivTopo::Mesh> mesh = new skVom::subdivTopo::Mesh;
    if (!mesh->onReadPF(packet)) return 0;

    const fixtures::TestCage cage;
    cage.alg().resetControlCageToControlCageMesh(mesh.get());
    if (!cage.alg().getConstSurface().get()) return 0;
    check(fixtures::isConsistent(cage));
    skVek::SubdivExtrudeFaces().extrude(cage, {cage.mesh().firstFace()});
    check(fixtures::isConsistent(cage));
    return 0;
}
