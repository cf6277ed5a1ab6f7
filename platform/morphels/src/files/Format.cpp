/*
 * Turns meshes into text records and back. The single `transfer` template walks a record for both
 * `Writer` and `Reader`, so the order of the fields is fixed in one place. Saving collects a
 * `Record` from the mesh and writes it. Loading fills a `Record` first and only then rebuilds a
 * mesh from it through an `Editor`, and one refused record makes the whole file fail.
 */
#include "files/Format.h"

#include <charconv>

#include "store/Symmetry.h"
#include "store/Tables.h"

namespace morphels {
namespace {

// Compared as a word when reading, so a file with any other version is refused before its first
// record.
constexpr std::string_view kFormatVersion = "1";

std::string_view magicOf(FileKind kind) { return kind == FileKind::OneSurface ? "MXM" : "MXS"; }

/// A record as it stands in the file.
struct Record {
    std::int32_t behaviorVersion = 0;
    Tables tables;
    // A crease is stored by a link of its edge, because the record has no table of edges that an
    // edge index could refer to.
    Indices creasedLinks;
    Indices creasedVerts;
    std::vector<Reflection> reflections;
};

/// The layout of a record, for a `Writer` and a `Reader` alike.
template <class Archive>
void transfer(Archive& file, Record& record) {
    // The parameter is a reference so that a `Reader` can store into the item; a `Writer` merely
    // copies it.
    const auto index = [&](Index& i) { file.line(i); };
    file.word("surface");
    file.line(record.behaviorVersion);
    file.section("points", record.tables.points, [&](morphels_Point& p) { file.line(p.x, p.y, p.z, p.w); });
    file.section("links", record.tables.links,
                 [&](Tables::LinkRecord& l) { file.line(l.vert, l.opp, l.prev, l.next); });
    file.section("faces", record.tables.faceLinks, index);
    file.section("edge-creases", record.creasedLinks, index);
    file.section("vertex-creases", record.creasedVerts, index);
    file.section("reflections", record.reflections, [&](Reflection& r) {
        // The type travels as a plain number. A `Reader` changes the local variable, and the cast
        // below carries it back; a number that names no usable type is turned down later, in
        // `isMotion`.
        auto type = static_cast<std::uint32_t>(r.type);
        file.line(type, r.order, r.origin.x, r.origin.y, r.origin.z, r.axis.x, r.axis.y, r.axis.z);
        r.type = static_cast<Reflection::Type>(type);
    });
    file.word("end");
    // Without numbers this only makes a `Writer` end the line after "end"; a `Reader` does nothing
    // here.
    file.line();
}

class Writer {
public:
    void word(std::string_view w) { (text += w) += ' '; }

    template <class... Numbers>
    void line(Numbers... numbers) {
        (number(numbers), ...);
        // Each word leaves a space behind it, and the last one becomes the line break: "links "
        // and "3 " end as "links 3" and a new line. So at least one word must have been written
        // before.
        text.back() = '\n';
    }

    template <class T, class Item>
    void section(std::string_view name, std::vector<T>& items, Item item) {
        word(name);
        line(items.size());
        for (T& entry : items) item(entry);
    }

    std::string text;

private:
    /// The shortest digits that read back as the same value, whatever the locale.
    template <class Number>
    void number(Number value) {
        if constexpr (std::is_same_v<Number, Index>) {
            // The `Reader` turns "-1" back with a cast, so `kNone` has to equal -1 converted to
            // `Index`.
            if (value == kNone) return word("-1");
        }
        // The longest shortest-form double takes 24 characters, as in -1.7976931348623157e+308, so
        // the conversion has room and its error code is not looked at.
        char digits[32];
        word({digits, std::to_chars(digits, digits + sizeof digits, value).ptr});
    }
};

/// After the first fault, `good` stays false and nothing more is stored.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool atEnd() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
        return rest_.empty();
    }

    void word(std::string_view expected) { good = good && next() == expected; }

    template <class... Numbers>
    void line(Numbers&... numbers) {
        (number(numbers), ...);
    }

    /// The list grows only by what is really there, whatever count the file claims.
    template <class T, class Item>
    void section(std::string_view name, std::vector<T>& items, Item item) {
        word(name);
        std::uint32_t count = 0;
        // A count that is too low is noticed too: with 2 claimed and 3 present, the next expected
        // name meets a number and fails.
        line(count);
        while (good && items.size() < count) item(items.emplace_back());
    }

    bool good = true;

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    std::string_view next() {
        // At the end of the text the token is empty. It matches no expected word and does not
        // parse as a number, so a file that was cut short becomes a fault.
        if (atEnd()) return {};
        const std::string_view token(rest_.begin(), std::find_if(rest_.begin(), rest_.end(), isSpace));
        rest_.remove_prefix(token.size());
        return token;
    }

    template <class Number>
    void number(Number& value) {
        const std::string_view token = next();
        if (token == "-1") {
            value = static_cast<Number>(-1);
            return;
        }
        const char* end = token.data() + token.size();
        const std::from_chars_result result = std::from_chars(token.data(), end, value);
        // The whole token must be used up, so "12x" is a fault, as is a number out of range for
        // its type.
        good = good && result.ec == std::errc{} && result.ptr == end;
    }

    std::string_view rest_;
};

// A mirror must have order 2 and a radial motion at least 2. The axis must have unit length: (0,
// 0, 1) passes, (0, 0, 1.001) does not. Number parsing also accepts "nan" and "inf", and these
// comparisons reject them.
bool isMotion(const Reflection& r) {
    const bool hasOrder = r.isMirror() ? r.order == 2 : r.type == Reflection::Type::Radial && r.order >= 2;
    return hasOrder && isFinite(r.origin) && std::abs(length(r.axis) - 1) < 1e-9;
}

std::optional<Mesh> meshOf(const Record& record) {
    std::optional<Mesh> mesh = meshFromTables(record.tables);
    if (!mesh) return {};
    EditLog log;
    Editor editor(*mesh, log);
    editor.setBehaviorVersion(record.behaviorVersion);
    for (const Index link : record.creasedLinks) {
        // The index comes straight from the file, so it must be checked before `edge` looks it up.
        if (!mesh->exists(Kind::Link, link)) return {};
        editor.setEdgeCrease(mesh->edge(link), true);
    }
    for (const Index vert : record.creasedVerts) {
        if (!mesh->exists(Kind::Vert, vert)) return {};
        editor.setVertCrease(vert, true);
    }
    for (const Reflection& motion : record.reflections) {
        if (!isMotion(motion)) return {};
        addReflection(editor, motion);
    }
    return mesh;
}

}  // namespace

std::string formatHeader(FileKind kind) {
    Writer file;
    file.word(magicOf(kind));
    file.word(kFormatVersion);
    file.line();
    // A member of a local is not moved on return by itself; without the move the text would be
    // copied.
    return std::move(file.text);
}

std::string formatRecord(const Mesh& mesh, bool withReflections) {
    Record record{mesh.behaviorVersion, tablesOf(mesh), {}, {}, {}};
    for (const Index edge : mesh.all(Kind::Edge))
        if (mesh.edges[edge].creased) record.creasedLinks.push_back(mesh.originLink(edge));
    for (const Index vert : mesh.all(Kind::Vert))
        if (mesh.verts[vert].creased) record.creasedVerts.push_back(vert);
    for (const Reflection& reflection : mesh.reflections)
        if (withReflections && reflection.valid) record.reflections.push_back(reflection);
    Writer file;
    transfer(file, record);
    return std::move(file.text);
}

std::optional<std::vector<Mesh>> parseFile(std::string_view text, FileKind kind) {
    Reader file(text);
    file.word(magicOf(kind));
    file.word(kFormatVersion);
    std::vector<Mesh> meshes;
    while (file.good && !file.atEnd()) {
        Record record;
        transfer(file, record);
        // A record read with a fault is never handed to `meshOf`.
        const std::optional<Mesh> mesh = file.good ? meshOf(record) : std::nullopt;
        if (!mesh) return {};
        meshes.push_back(*mesh);
    }
    // A bad record has already returned above, so `good` is false here only for a wrong header. A
    // several-surface file with just a header gives an empty list, not a failure.
    if (!file.good || (kind == FileKind::OneSurface && meshes.size() != 1)) return {};
    return meshes;
}

}  // namespace morphels
