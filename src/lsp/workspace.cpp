// The documents the editor has open, and the files of a song.
#include "lsp/workspace.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Far beyond any song; a bound so that an include of a device or a huge file
// costs nothing.
constexpr std::uintmax_t MaxSongFileSize = 16 * 1024 * 1024;
// Include chains are at most 16 deep for the compiler; the closure looks at
// no more files than this.
constexpr std::size_t MaxClosureFiles = 256;
// A directory holds songs, not thousands of files: beyond this many entries
// the sources beside a file are not searched for the songs that include it.
constexpr std::size_t MaxNeighbourEntries = 512;
constexpr std::string_view FileScheme = "file://";

// The value 0 to 15 of a hex digit in either case, or -1, by which pathOfUri tells a real escape
// from a lone percent sign.
int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// The slash counts as unreserved here so that uriOfPath leaves the separators of a path readable.
// Bytes from 0x80 up fail every range and are escaped one by one.
bool isUnreserved(unsigned char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
}

// "/a/b.mml" gives "/a", "/b.mml" gives "/" (the root keeps its slash), and a bare "b.mml" gives
// ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string pathOfUri(const std::string& uri) {
    if (uri.rfind(FileScheme, 0) != 0) {
        return {};
    }
    std::string path;
    // "file://host/path": only the local host has files we can read.
    std::size_t at = FileScheme.size();
    // With an empty host the path starts right here. Otherwise the host must be exactly
    // "localhost", and reading goes on from the slash that ends it.
    if (at < uri.size() && uri[at] != '/') {
        const std::size_t slash = uri.find('/', at);
        if (slash == std::string::npos || uri.compare(at, slash - at, "localhost") != 0) {
            return {};
        }
        at = slash;
    }
    for (; at < uri.size(); ++at) {
        // "%20" becomes 2 * 16 + 0 = 32, a space, and the loop's own increment takes the third
        // character. A percent sign without two hex digits after it is kept as it stands. As
        // escapes are decoded first, "%3F" puts a question mark into the name, while a bare one
        // ends the path.
        if (uri[at] == '%' && at + 2 < uri.size() && hexValue(uri[at + 1]) >= 0 &&
            hexValue(uri[at + 2]) >= 0) {
            path.push_back(static_cast<char>(hexValue(uri[at + 1]) * 16 + hexValue(uri[at + 2])));
            at += 2;
        } else if (uri[at] == '?' || uri[at] == '#') {
            break;
        } else {
            path.push_back(uri[at]);
        }
    }
    // A name with a zero byte cannot be opened, and must not be cut short to
    // another one.
    if (path.find('\0') != std::string::npos || path.empty() || path[0] != '/') {
        return {};
    }
    return path;
}

std::string uriOfPath(const std::string& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri(FileScheme);
    // The unsigned type matters: as a negative char, a byte such as 0xC3 would give a negative
    // index into Hex. Here it gives 12 and 3, written "%C3".
    for (unsigned char ch : path) {
        if (isUnreserved(ch)) {
            uri.push_back(static_cast<char>(ch));
        } else {
            uri.push_back('%');
            uri.push_back(Hex[ch >> 4]);
            uri.push_back(Hex[ch & 15]);
        }
    }
    return uri;
}

OpenDocument& Workspace::open(const std::string& uri, std::string text, int version) {
    // Opening a URI again reuses its entry and replaces the text and version. The map does not
    // move its entries, so the returned reference stays good while other documents come and go,
    // until this one is closed.
    OpenDocument& document = open_[uri];
    document.uri = uri;
    document.path = pathOfUri(uri);
    document.text = std::move(text);
    document.version = version;
    return document;
}

void Workspace::close(const std::string& uri) {
    // Ends the life of the document, and with it any pointer from find or reference from open. A
    // URI that is not open is ignored.
    open_.erase(uri);
}

OpenDocument* Workspace::find(const std::string& uri) {
    const auto found = open_.find(uri);
    return found == open_.end() ? nullptr : &found->second;
}

std::optional<std::string> Workspace::textOf(const std::string& path) const {
    // The map is keyed by URI, and several spellings of a URI can decode to one path, so the
    // documents are compared by their decoded path instead of looked up.
    for (const auto& [uri, document] : open_) {
        if (document.path == path) {
            return document.text;
        }
    }
    std::error_code failed;
    // The file type is tested before anything is opened, so directories, devices and pipes are
    // never read. The overloads with an error code do not throw; a size that cannot be had leaves
    // the code set, and the file counts as unreadable.
    if (!std::filesystem::is_regular_file(path, failed) ||
        std::filesystem::file_size(path, failed) > MaxSongFileSize || failed) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Workspace::resolveInclude(const std::string& from, const std::string& name) const {
    // A zero byte would end the name early in the C calls below and could match a different file.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return {};
    }
    // From "/songs/a.mml", the name "lib/d.mml" gives "/songs/lib/d.mml"; a name that starts with
    // a slash is taken without the directory of `from`.
    const std::string path = name[0] == '/' ? name : directoryOf(from) + "/" + name;
    const auto isOpen = [this](const std::string& candidate) {
        return std::any_of(open_.begin(), open_.end(),
                           [&](const auto& entry) { return entry.second.path == candidate; });
    };
    std::error_code failed;
    // The exact spelling wins over one that differs in case. An open document counts even when
    // nothing is on disk under its path yet.
    if (isOpen(path) || std::filesystem::exists(path, failed)) {
        return path;
    }
    // The compiler matches the last component ignoring case.
    const std::string directory = directoryOf(path);
    const std::string wanted = path.substr(directory.size() + 1);
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(listing)) {
        // The result carries the spelling found on disk, not the one in the include, because
        // callers compare paths as plain strings. If several entries differ only in case, the
        // first one listed is taken.
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = directory + "/" + entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

std::vector<std::string> Workspace::includeClosure(const std::string& path) const {
    std::vector<std::string> files{path};
    // The list is both the result and the queue: files found are appended and scanned in their
    // turn. Since a path already listed is not added again, files that include each other do not
    // loop. The index stays valid when push_back moves the elements, as an iterator would not.
    for (std::size_t next = 0; next < files.size() && files.size() < MaxClosureFiles; ++next) {
        const std::optional<std::string> text = textOf(files[next]);
        if (!text) {
            // A file without readable text stays in the list but adds no includes; songTexts
            // leaves it out later.
            continue;
        }
        for (const SymbolMention& mention : scanSong(*text).mentions) {
            if (mention.kind != SymbolKind::IncludeFile) {
                continue;
            }
            const std::string included = resolveInclude(files[next], mention.key);
            if (!included.empty() &&
                std::find(files.begin(), files.end(), included) == files.end()) {
                files.push_back(included);
            }
        }
    }
    return files;
}

std::vector<SongFileText> Workspace::songTexts(const std::string& path,
                                               const std::string& text) const {
    if (path.empty()) {
        return {{path, text}};
    }
    std::vector<SongFileText> texts;
    for (const std::string& file : songFiles(path)) {
        // The text passed in stands for this file, so textOf is not asked for it. The list itself
        // comes from songFiles, which reads the files through textOf.
        if (file == path) {
            texts.push_back({file, text});
        } else if (std::optional<std::string> fileText = textOf(file)) {
            texts.push_back({file, std::move(*fileText)});
        }
    }
    return texts;
}

std::vector<std::string> Workspace::songFiles(const std::string& path) const {
    std::vector<std::string> files = includeClosure(path);
    // The songs that may include this file: the open documents, and the
    // sources beside it (an include file is often opened on its own).
    std::vector<std::string> candidates;
    for (const auto& [uri, document] : open_) {
        // The closure of `path` is already in the result, so the file is no candidate for itself.
        if (!document.path.empty() && document.path != path) {
            candidates.push_back(document.path);
        }
    }
    const std::string directory = directoryOf(path);
    // A directory that cannot be listed only means no neighbours; the open documents are still
    // tried.
    if (DIR* listing = ::opendir(directory.c_str())) {
        std::size_t seen = 0;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            // Entries of every kind count, including "." and "..", so the limit bounds the listing
            // itself. Songs found before it is reached remain candidates.
            if (++seen > MaxNeighbourEntries) {
                break;
            }
            // The length test keeps the pointer from going before the start of a short name, and
            // leaves out a file called just ".mml".
            if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".mml") == 0) {
                const std::string neighbour = directory + "/" + name;
                if (neighbour != path && std::find(candidates.begin(), candidates.end(),
                                                   neighbour) == candidates.end()) {
                    candidates.push_back(neighbour);
                }
            }
        }
        ::closedir(listing);
    }
    for (const std::string& candidate : candidates) {
        const std::vector<std::string> closure = includeClosure(candidate);
        // Only a candidate that reaches `path` through its includes brings in its files. If
        // drums.mml is asked for and song.mml includes it and bass.mml, the result is drums, song,
        // bass; an unrelated song beside them adds nothing.
        if (std::find(closure.begin(), closure.end(), path) == closure.end()) {
            continue;
        }
        for (const std::string& file : closure) {
            if (std::find(files.begin(), files.end(), file) == files.end()) {
                files.push_back(file);
            }
        }
    }
    return files;
}

std::map<std::string, std::string> Workspace::openTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& [uri, document] : open_) {
        // Documents that are no file all have an empty path and would overwrite each other under
        // one key.
        if (!document.path.empty()) {
            texts[document.path] = document.text;
        }
    }
    return texts;
}
