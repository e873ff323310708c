// The documents the editor has open, and the files of a song as the editor
// sees them: an open document's text before the one on disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lsp/song_outline.h"

struct OpenDocument {
    std::string uri;
    std::string path;  // absolute; empty for a document that is no file
    std::string text;
    int version = 0;
};

// "file:///a%20b/c.mml" and "/a b/c.mml"; empty for another scheme.
std::string pathOfUri(const std::string& uri);
std::string uriOfPath(const std::string& path);

struct SongFileText {
    std::string path;
    std::string text;
};

class Workspace {
  public:
    OpenDocument& open(const std::string& uri, std::string text, int version);
    void close(const std::string& uri);
    OpenDocument* find(const std::string& uri);
    const std::map<std::string, OpenDocument>& documents() const { return open_; }

    // The text of a file: the open document's, else the file's on disk
    // (nothing when it cannot be read or is too large to be a song).
    std::optional<std::string> textOf(const std::string& path) const;
    // The file that an N statement of `from` names: beside `from` (where
    // zarvo, run in the song's directory, looks), the name matched ignoring
    // case as the compiler matches it. Empty when there is none.
    std::string resolveInclude(const std::string& from, const std::string& name) const;
    // The file and every file it includes, directly or not, in the order met.
    std::vector<std::string> includeClosure(const std::string& path) const;
    // The files that share macros and labels with `path`: its own closure
    // and the closures of the open documents and of the sources beside it
    // that include it.
    std::vector<std::string> songFiles(const std::string& path) const;
    // The song's files (songFiles) with their texts, `text` standing for
    // `path` itself (the document as the editor has it; a new buffer, with no
    // path, is a song of its own). Files that cannot be read are left out.
    std::vector<SongFileText> songTexts(const std::string& path, const std::string& text) const;
    // The texts of the open documents by path, for a compile.
    std::map<std::string, std::string> openTexts() const;

  private:
    std::map<std::string, OpenDocument> open_;
};
