#include "workbook/writers/compound_file.h"

#include "workbook/replace_file.h"
#include "workbook/writers/byte_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderTableSlots = 109;
constexpr std::uint32_t kDirectoryEntrySize = 128;

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kTableSector = 0xFFFFFFFD;
constexpr std::uint32_t kExtensionSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

std::uint32_t divideUp(std::uint64_t value, std::uint32_t unit) {
    return static_cast<std::uint32_t>((value + unit - 1) / unit);
}

bool inMiniStream(const CompoundStream& stream) {
    return !stream.bytes.empty() && stream.bytes.size() < kMiniStreamCutoff;
}

// Where every part of the file goes, in sectors after the header.
struct Layout {
    std::uint32_t tableSectors = 0;     // the allocation table
    std::uint32_t extensionSectors = 0; // the allocation table's continuation of the header's list
    std::uint32_t directorySectors = 0;
    std::uint32_t miniTableSectors = 0;
    std::uint32_t miniStreamSectors = 0;
    std::uint32_t miniSectorCount = 0;
    std::vector<std::uint32_t> streamStart; // sector or mini sector of each stream
    std::uint32_t totalSectors = 0;

    std::uint32_t extensionStart() const { return tableSectors; }
    std::uint32_t directoryStart() const { return tableSectors + extensionSectors; }
    std::uint32_t miniTableStart() const { return directoryStart() + directorySectors; }
    std::uint32_t miniStreamStart() const { return miniTableStart() + miniTableSectors; }
    std::uint32_t bigStreamsStart() const { return miniStreamStart() + miniStreamSectors; }
};

Layout planLayout(const std::vector<CompoundStream>& streams) {
    Layout layout;
    layout.streamStart.resize(streams.size(), kEndOfChain);
    std::uint32_t bigSectors = 0;
    for (const CompoundStream& stream : streams) {
        if (inMiniStream(stream))
            layout.miniSectorCount += divideUp(stream.bytes.size(), kMiniSectorSize);
        else
            bigSectors += divideUp(stream.bytes.size(), kSectorSize);
    }
    layout.miniStreamSectors =
        divideUp(std::uint64_t{layout.miniSectorCount} * kMiniSectorSize, kSectorSize);
    layout.miniTableSectors = divideUp(std::uint64_t{layout.miniSectorCount} * 4, kSectorSize);
    layout.directorySectors = divideUp((streams.size() + 1) * kDirectoryEntrySize, kSectorSize);
    const std::uint32_t contentSectors =
        bigSectors + layout.miniStreamSectors + layout.miniTableSectors + layout.directorySectors;

    // The table must also map its own sectors and those of its continuation list.
    for (;;) {
        const std::uint32_t extension =
            layout.tableSectors > kHeaderTableSlots
                ? divideUp(layout.tableSectors - kHeaderTableSlots, kEntriesPerSector - 1)
                : 0;
        const std::uint32_t needed = divideUp(
            std::uint64_t{contentSectors} + layout.tableSectors + extension, kEntriesPerSector);
        if (needed <= layout.tableSectors) {
            layout.extensionSectors = extension;
            break;
        }
        layout.tableSectors = needed;
    }
    layout.totalSectors = layout.bigStreamsStart() + bigSectors;

    std::uint32_t nextMini = 0;
    std::uint32_t nextBig = layout.bigStreamsStart();
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].bytes.empty())
            continue;
        if (inMiniStream(streams[i])) {
            layout.streamStart[i] = nextMini;
            nextMini += divideUp(streams[i].bytes.size(), kMiniSectorSize);
        } else {
            layout.streamStart[i] = nextBig;
            nextBig += divideUp(streams[i].bytes.size(), kSectorSize);
        }
    }
    return layout;
}

// Appends a chain of `count` entries starting at `first` to an allocation table.
void chain(std::vector<std::uint32_t>& table, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

std::vector<std::uint32_t> allocationTable(const std::vector<CompoundStream>& streams,
                                           const Layout& layout) {
    std::vector<std::uint32_t> table(std::size_t{layout.tableSectors} * kEntriesPerSector,
                                     kFreeSector);
    for (std::uint32_t i = 0; i < layout.tableSectors; ++i)
        table[i] = kTableSector;
    for (std::uint32_t i = 0; i < layout.extensionSectors; ++i)
        table[layout.extensionStart() + i] = kExtensionSector;
    chain(table, layout.directoryStart(), layout.directorySectors);
    chain(table, layout.miniTableStart(), layout.miniTableSectors);
    chain(table, layout.miniStreamStart(), layout.miniStreamSectors);
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (!streams[i].bytes.empty() && !inMiniStream(streams[i]))
            chain(table, layout.streamStart[i], divideUp(streams[i].bytes.size(), kSectorSize));
    return table;
}

std::vector<std::uint32_t> miniAllocationTable(const std::vector<CompoundStream>& streams,
                                               const Layout& layout) {
    std::vector<std::uint32_t> table(std::size_t{layout.miniTableSectors} * kEntriesPerSector,
                                     kFreeSector);
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (inMiniStream(streams[i]))
            chain(table, layout.streamStart[i], divideUp(streams[i].bytes.size(), kMiniSectorSize));
    return table;
}

std::u16string entryName(const std::string& name) {
    std::u16string wide;
    for (const char c : name.substr(0, 31))
        wide.push_back(static_cast<unsigned char>(c));
    return wide;
}

// Sibling order of directory entries: shorter names first, then by upper-cased characters.
bool entryBefore(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return a.size() < b.size();
    const auto upper = [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    };
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](char16_t x, char16_t y) { return upper(x) < upper(y); });
}

struct Siblings {
    std::uint32_t left = kNoEntry;
    std::uint32_t right = kNoEntry;
};

// Links the sorted entries [first, last) into a balanced tree and returns its root; all nodes
// black, which a balanced tree of this shape allows readers to accept.
std::uint32_t linkTree(const std::vector<std::uint32_t>& sorted, std::size_t first,
                       std::size_t last, std::vector<Siblings>& links) {
    if (first >= last)
        return kNoEntry;
    const std::size_t middle = first + (last - first) / 2;
    const std::uint32_t id = sorted[middle];
    links[id].left = linkTree(sorted, first, middle, links);
    links[id].right = linkTree(sorted, middle + 1, last, links);
    return id;
}

void directoryEntry(ByteBuffer& out, const std::u16string& name, std::uint8_t type,
                    const Siblings& links, std::uint32_t child, std::uint32_t start,
                    std::uint64_t size) {
    for (const char16_t c : name)
        out.U16(c);
    out.Zeros(64 - name.size() * 2);
    out.U16(static_cast<std::uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
    out.U8(type);
    out.U8(1); // black
    out.U32(links.left);
    out.U32(links.right);
    out.U32(child);
    out.Zeros(16 + 4 + 8 + 8); // class id, state bits, creation and modification times
    out.U32(start);
    out.U64(size);
}

ByteBuffer directory(const std::vector<CompoundStream>& streams, const Layout& layout) {
    std::vector<std::u16string> names;
    names.reserve(streams.size());
    for (const CompoundStream& stream : streams)
        names.push_back(entryName(stream.name));
    std::vector<std::uint32_t> sorted(streams.size());
    std::iota(sorted.begin(), sorted.end(), 1U);
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entryBefore(names[a - 1], names[b - 1]);
    });
    std::vector<Siblings> links(streams.size() + 1);
    const std::uint32_t treeRoot = linkTree(sorted, 0, sorted.size(), links);

    ByteBuffer out;
    const std::uint32_t miniStart =
        layout.miniSectorCount > 0 ? layout.miniStreamStart() : kEndOfChain;
    directoryEntry(out, u"Root Entry", 5, Siblings{}, treeRoot, miniStart,
                   std::uint64_t{layout.miniSectorCount} * kMiniSectorSize);
    for (std::size_t i = 0; i < streams.size(); ++i)
        directoryEntry(out, names[i], 2, links[i + 1], kNoEntry, layout.streamStart[i],
                       streams[i].bytes.size());
    while (out.Size() % kSectorSize != 0)
        directoryEntry(out, u"", 0, Siblings{}, kNoEntry, 0, 0);
    return out;
}

ByteBuffer header(const Layout& layout) {
    ByteBuffer out;
    out.Bytes(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    out.Zeros(16);
    out.U16(0x003E); // minor version
    out.U16(0x0003); // major version: 512-byte sectors
    out.U16(0xFFFE); // little-endian
    out.U16(9);      // sector size 2^9
    out.U16(6);      // mini sector size 2^6
    out.Zeros(6);
    out.U32(0); // directory sector count, unused in version 3
    out.U32(layout.tableSectors);
    out.U32(layout.directoryStart());
    out.U32(0); // transactions unused
    out.U32(kMiniStreamCutoff);
    out.U32(layout.miniTableSectors > 0 ? layout.miniTableStart() : kEndOfChain);
    out.U32(layout.miniTableSectors);
    out.U32(layout.extensionSectors > 0 ? layout.extensionStart() : kEndOfChain);
    out.U32(layout.extensionSectors);
    for (std::uint32_t i = 0; i < kHeaderTableSlots; ++i)
        out.U32(i < layout.tableSectors ? i : kFreeSector);
    return out;
}

// The continuation of the header's list of table sectors: 127 per sector and a link onward.
ByteBuffer extensionList(const Layout& layout) {
    ByteBuffer out;
    std::uint32_t tableSector = kHeaderTableSlots;
    for (std::uint32_t sector = 0; sector < layout.extensionSectors; ++sector) {
        for (std::uint32_t slot = 0; slot + 1 < kEntriesPerSector; ++slot, ++tableSector)
            out.U32(tableSector < layout.tableSectors ? tableSector : kFreeSector);
        out.U32(sector + 1 < layout.extensionSectors ? layout.extensionStart() + sector + 1
                                                     : kEndOfChain);
    }
    return out;
}

ByteBuffer tableBytes(const std::vector<std::uint32_t>& table) {
    ByteBuffer out;
    out.Reserve(table.size() * 4);
    for (const std::uint32_t entry : table)
        out.U32(entry);
    return out;
}

void writePadded(const ByteSink& sink, std::string_view bytes, std::uint32_t unit) {
    sink(bytes);
    const std::size_t tail = bytes.size() % unit;
    if (tail != 0)
        sink(std::string(unit - tail, '\0'));
}

} // namespace

void WriteCompoundFile(const std::vector<CompoundStream>& streams, const ByteSink& sink) {
    const Layout layout = planLayout(streams);
    sink(header(layout).Data());
    sink(tableBytes(allocationTable(streams, layout)).Data());
    sink(extensionList(layout).Data());
    sink(directory(streams, layout).Data());
    sink(tableBytes(miniAllocationTable(streams, layout)).Data());

    std::string miniStream;
    for (const CompoundStream& stream : streams) {
        if (!inMiniStream(stream))
            continue;
        miniStream.append(stream.bytes);
        miniStream.append(
            (kMiniSectorSize - stream.bytes.size() % kMiniSectorSize) % kMiniSectorSize, '\0');
    }
    writePadded(sink, miniStream, kSectorSize);
    for (const CompoundStream& stream : streams)
        if (!inMiniStream(stream) && !stream.bytes.empty())
            writePadded(sink, stream.bytes, kSectorSize);
}

bool WriteCompoundFileReplacing(const std::string& target,
                                const std::vector<CompoundStream>& streams, std::string& error) {
    return WriteFileReplacing(
        target,
        [&streams](const std::string& tempPath, std::string& writeError) {
            std::FILE* file = std::fopen(tempPath.c_str(), "wb");
            if (file == nullptr) {
                writeError = "Cannot write \"" + tempPath + "\": " + std::strerror(errno) + ".";
                return false;
            }
            bool written = true;
            WriteCompoundFile(streams, [&](std::string_view bytes) {
                if (written && !bytes.empty() &&
                    std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
                    written = false;
            });
            const int savedErrno = errno;
            if (std::fclose(file) != 0 || !written) {
                writeError = "Cannot write \"" + tempPath +
                             "\": " + std::strerror(written ? errno : savedErrno) + ".";
                return false;
            }
            return true;
        },
        error);
}
