/*
 * Saves and loads surfaces through a stream, either one surface per file or several. The save and
 * load functions for one surface stand alone, while `morphels_FnSaveLoad` remembers between calls
 * whether the header is out, so that records can follow one by one. Loading takes the rest of the
 * stream and parses it whole before anything reaches the caller.
 */
#include "Handles.h"
#include "Lists.h"
#include "files/Format.h"
#include "files/Stream.h"

using namespace morphels;

struct morphels_FnSaveLoad {
    // Borrowed: destroying this object leaves the stream open, and the stream must outlive it.
    morphels_Stream* stream;
    bool headerWritten = false;
};

morphels_Code morphels_save_MorphelSurface(const morphels_Surface* surface, morphels_Stream* stream) {
    const bool written =
        stream->write(formatHeader(FileKind::OneSurface)) && stream->write(formatRecord(surface->mesh, true));
    return written ? morphels_kSuccess : morphels_kBadStream;
}

morphels_Code morphels_load_MorphelSurface(morphels_Surface* surface, morphels_Stream* stream) {
    const std::optional<std::string> text = stream->readRest();
    if (!text) return noteFailure(morphels_kBadStream);
    const std::optional<std::vector<Mesh>> meshes = parseFile(*text, FileKind::OneSurface);
    if (!meshes) return noteFailure(morphels_kFailure);
    // Reached only after the whole text has parsed, so a failed load leaves the old mesh in place.
    // The settings are not touched.
    surface->mesh = meshes->front();
    return morphels_kSuccess;
}

morphels_FnSaveLoad* morphels_createFnSaveLoad(morphels_Stream* stream) {
    return stream ? new morphels_FnSaveLoad{stream} : nullptr;
}

void morphels_destroyFnSaveLoad(morphels_FnSaveLoad* file) { delete file; }

morphels_Code morphels_FnSaveLoad_saveMorphel(morphels_FnSaveLoad* file, const morphels_Surface* surface,
                                              std::uint8_t withReflections) {
    // If the header cannot be written the flag stays false, and the next save tries it again.
    if (!file->headerWritten) file->headerWritten = file->stream->write(formatHeader(FileKind::SeveralSurfaces));
    const bool written = file->headerWritten && file->stream->write(formatRecord(surface->mesh, withReflections));
    return written ? morphels_kSuccess : morphels_kBadStream;
}

morphels_Code morphels_FnSaveLoad_loadAllMorphels(morphels_FnSaveLoad* file, morphels_Container surfaces) {
    const std::optional<std::string> text = file->stream->readRest();
    if (!text) return noteFailure(morphels_kBadStream);
    // Without this test an empty stream would count as damaged, since the parser insists on a
    // header.
    if (text->empty()) return morphels_kNothingDone;
    const std::optional<std::vector<Mesh>> meshes = parseFile(*text, FileKind::SeveralSurfaces);
    if (!meshes) return noteFailure(morphels_kFailure);
    for (const Mesh& mesh : *meshes) {
        auto surface = std::make_unique<morphels_Surface>();
        surface->mesh = mesh;
        addToList(surfaces, surface.get());
        // Until here the pointer frees the surface if adding it throws. From now on the receiver
        // of the list has to destroy it.
        static_cast<void>(surface.release());
    }
    return meshes->empty() ? morphels_kNothingDone : morphels_kSuccess;
}
