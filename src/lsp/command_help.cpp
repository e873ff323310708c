// The one-line help of every statement, command and extended keyword, read
// from the reference's table.
#include "lsp/command_help.h"

#include "lsp/command_help_section.inc"

namespace {

// Splits a row at its '|' (a "\|" belongs to the cell, as a '|').
std::vector<std::string> cellsOf(std::string_view row) {
    std::vector<std::string> cells;
    std::string cell;
    // Text before the first bar belongs to no cell, and a cell is stored only when its closing bar
    // is met. "| a | b |" gives "a" and "b"; whatever follows the last bar is dropped.
    bool started = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Only a backslash right before a bar is taken away. Others are kept, so a key such as \T
        // comes through whole.
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell.push_back('|');
            ++i;
        } else if (row[i] == '|') {
            if (started) {
                cells.push_back(cell);
            }
            started = true;
            cell.clear();
        } else {
            cell.push_back(row[i]);
        }
    }
    for (std::string& c : cells) {
        const std::size_t first = c.find_first_not_of(' ');
        const std::size_t last = c.find_last_not_of(' ');
        // A blank cell becomes an empty string but keeps its place, because parseCommandHelp picks
        // the cells by their index.
        c = first == std::string::npos ? std::string{} : c.substr(first, last - first + 1);
    }
    return cells;
}

// The code spans of a cell, each one key. Letters of commands fold to upper
// case; keywords keep their spelling.
std::vector<std::string> keysOf(std::string_view cell) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = cell.find('`', at);
        if (open == std::string_view::npos) {
            break;
        }
        // A backtick without a partner ends the search; the keys found before it are kept.
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        std::string key(cell.substr(open + 1, close - open - 1));
        // `p:` becomes "P:", while `*Reverb` stays as it is because of its leading '*'.
        if (!key.empty() && key[0] != '*') {
            for (char& ch : key) {
                if (ch >= 'a' && ch <= 'z') {
                    ch = static_cast<char>(ch - 'a' + 'A');
                }
            }
        }
        keys.push_back(std::move(key));
        at = close + 1;
    }
    return keys;
}

// "[text](#anchor)" becomes "text": the anchors lead nowhere in an editor.
std::string withoutLinks(std::string_view text) {
    std::string plain;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        // Each search runs only if the one before it succeeded, so close alone tells whether a
        // whole link was found. "See [P](#p)." gives "See ", then "P", and the next round adds the
        // ".".
        const std::size_t middle = open == std::string_view::npos ? open : text.find("](", open);
        const std::size_t close =
            middle == std::string_view::npos ? middle : text.find(')', middle);
        if (close == std::string_view::npos) {
            plain.append(text.substr(at));
            break;
        }
        plain.append(text.substr(at, open - at));
        plain.append(text.substr(open + 1, middle - open - 1));
        at = close + 1;
    }
    return plain;
}

}  // namespace

std::vector<CommandHelp> parseCommandHelp(std::string_view markdown) {
    std::vector<CommandHelp> rows;
    int rowNumber = 0;
    while (!markdown.empty()) {
        const std::size_t end = markdown.find('\n');
        const std::string_view line = markdown.substr(0, end);
        // The last line may lack its line feed; the rest is then empty and the loop ends.
        markdown = end == std::string_view::npos ? std::string_view{} : markdown.substr(end + 1);
        // Lines that are no table rows do not advance rowNumber, so prose above the table does not
        // upset the skipping of the heading.
        if (line.empty() || line[0] != '|') {
            continue;
        }
        // The first two rows are the heading and its rule.
        if (++rowNumber <= 2) {
            continue;
        }
        const std::vector<std::string> cells = cellsOf(line);
        // The three cells used below must exist; further ones are ignored.
        if (cells.size() < 3) {
            continue;
        }
        rows.push_back({keysOf(cells[0]), cells[1], withoutLinks(cells[2])});
    }
    return rows;
}

const std::vector<CommandHelp>& commandHelpTable() {
    // Parsed once, on the first call, and never changed afterwards, so the pointers that
    // findCommandHelp gives stay valid while the program runs.
    static const std::vector<CommandHelp> table = parseCommandHelp(CommandHelpSection);
    return table;
}

const CommandHelp* findCommandHelp(std::string_view key) {
    for (const CommandHelp& help : commandHelpTable()) {
        for (const std::string& candidate : help.keys) {
            // The comparison is exact, so the caller folds command letters to upper case first. If
            // two rows share a key, the earlier one wins.
            if (candidate == key) {
                return &help;
            }
        }
    }
    return nullptr;
}

std::string commandHelpText(const CommandHelp& help) {
    // The empty line makes two Markdown paragraphs of them.
    return help.form + "\n\n" + help.meaning;
}
