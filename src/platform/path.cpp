// Platform layer: path names, made absolute, split and joined.
#include "platform/path.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <vector>

namespace platform {

namespace {

// The result is written only on success; getcwd fails when the name and its terminator do not fit
// the buffer.
bool currentDirectory(std::string& result) {
    std::array<char, PATH_MAX> buffer;
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return false;
    }
    result = buffer.data();
    return true;
}

// Start of the extension in a final component: its last '.', unless only dots
// come before it (".cfg" and ".." are names, not extensions).
std::size_t extensionStart(std::string_view component) {
    std::size_t dot = component.rfind('.');
    // For ".cfg" the last dot is at 0 and the first other character at 1, so there is no
    // extension; "a.b.txt" gives 3.
    if (dot == std::string_view::npos || component.find_first_not_of('.') >= dot) {
        return std::string_view::npos;
    }
    return dot;
}

}  // namespace

// Works on the text alone, without asking whether the path exists or following links:
// "/a/./b//../c/" becomes "/a/c/". On failure the result keeps its old value.
bool makeAbsolute(std::string_view path, std::string& result) {
    if (path.empty()) {
        return false;
    }
    std::string full;
    if (path.front() != '/') {
        if (!currentDirectory(full)) {
            return false;
        }
        full += '/';
    }
    full += path;

    // The views point into full, which must stay unchanged until normal has been built.
    std::vector<std::string_view> components;
    std::string_view rest(full);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped, so "/../a" gives "/a".
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(part);
    }

    std::string normal;
    for (std::string_view part : components) {
        normal += '/';
        normal += part;
    }
    // A directory named with its separator keeps it, so callers can append a
    // file name directly.
    if (normal.empty() || path.back() == '/') {
        normal += '/';
    }
    // The extra one leaves room for a terminating zero within MaxPath.
    if (normal.size() + 1 > MaxPath) {
        return false;
    }
    result = std::move(normal);
    return true;
}

// The directory keeps its final '/' and the extension its '.', so joinPath can put the same text
// together again; drive is not set here.
PathParts splitPath(std::string_view path) {
    PathParts parts;
    std::size_t slash = path.rfind('/');
    std::string_view component = path;
    if (slash != std::string_view::npos) {
        parts.directory = path.substr(0, slash + 1);
        component = path.substr(slash + 1);
    }
    std::size_t dot = extensionStart(component);
    if (dot == std::string_view::npos) {
        parts.baseName = component;
    } else {
        parts.baseName = component.substr(0, dot);
        parts.extension = component.substr(dot);
    }
    return parts;
}

std::string joinPath(const PathParts& parts) {
    std::string path = parts.drive + parts.directory;
    // An empty directory gets no separator, which would turn a relative name into one at the root.
    if (!parts.directory.empty() && parts.directory.back() != '/') {
        path += '/';
    }
    path += parts.baseName;
    if (!parts.extension.empty() && parts.extension.front() != '.') {
        path += '.';
    }
    path += parts.extension;
    return path;
}

std::string programPath() {
    std::array<char, PATH_MAX> buffer;
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target without an error and adds no terminator, so a completely filled
    // buffer counts as failure and the string is built from n.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace platform
