// Test support: a fresh directory per test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Creates a uniquely named directory under the system's temporary directory and deletes the whole
// tree when the object is destroyed. The other methods take names relative to it and resolve them
// through file().
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zarvo-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in the buffer itself; if it fails, path_ stays empty and
        // the destructor removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) {
            // The error_code overload keeps a failed deletion from throwing out of the destructor.
            std::filesystem::remove_all(path_, ignored);
        }
    }
    // A copy's destructor would delete the directory while the original still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Gives the file's path.
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const {  // "" when missing
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const {
        std::error_code ignored;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // existing.
        return std::filesystem::exists(std::filesystem::symlink_status(file(name), ignored));
    }

  private:
    std::string path_;
};
