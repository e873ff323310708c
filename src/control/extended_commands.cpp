// The extended commands: '*' followed by a keyword, which may be shortened,
// and its argument list.
#include "control/extended_commands.h"

#include <array>
#include <string_view>

#include "control/extended_keywords.h"
#include "control/midi_message_command.h"
#include "control/system_exclusive.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "part/event_sink.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// readWord leaves a word that does not fit empty, and the empty word matches
// no keyword.
constexpr std::size_t KeywordBufferSize = 256;

using KeywordHandler = void (*)(SongContext& song, PartState& part, TempStream& in, int parameter);

// One row of the keyword table. The handler gets parameter unchanged, so that one function can
// serve several keywords, as valueController and systemExclusive do.
struct Keyword {
    std::string_view name;
    std::size_t minLength;  // the shortest abbreviation accepted
    KeywordHandler handler;
    // A controller number, a status byte or a parameter kind, as the handler takes it; 0 where the
    // handler ignores it.
    int parameter;
};

void systemExclusive(SongContext& song, PartState& part, TempStream& in, int status) {
    systemExclusiveCommand(song, partSink(song, part), in, static_cast<std::uint8_t>(status));
}

void midiMessage(SongContext& song, PartState& part, TempStream& in, int) {
    midiMessageCommand(partSink(song, part), in);
}

// Matched in this order; the first keyword that the word abbreviates wins.
// ORDER RESERVED: the order decides what a short word means.
constexpr int ExtendedKeywordCount = 28;
// The minimum lengths keep the present names apart: "Ch" is Channel because Chorus needs three
// letters, and "M" is Message because the other names in M need three or four. A new row or a
// lower minimum that lets two names accept the same word leaves the choice to the order.
constexpr auto Keywords = std::to_array<Keyword>({
    {"Reverb", 3, valueController, midi::controller::Reverb},
    {"Chorus", 3, valueController, midi::controller::Chorus},
    {"Variation", 3, valueController, midi::controller::Variation},
    {"Celeste", 3, valueController, midi::controller::Variation},
    {"Modulation", 3, valueController, midi::controller::Modulation},
    {"Expression", 3, valueController, midi::controller::Expression},
    {"Volume", 3, valueController, midi::controller::Volume},
    {"Panpot", 3, valueController, midi::controller::Pan},
    {"PitchBend", 3, pitchBendKeyword, 0},
    {"Tempo", 2, tempoKeyword, 0},
    {"MVolume", 4, masterVolumeKeyword, 0},
    {"Mono", 4, monoKeyword, 0},
    {"Poly", 4, polyKeyword, 0},
    {"Sensitivity", 4, sensitivityKeyword, 0},
    {"NRPN", 4, parameterKeyword, NonRegisteredParameter},
    {"RPN", 3, parameterKeyword, RegisteredParameter},
    {"Channel", 2, channelKeyword, 0},
    {"Hold", 1, controllerKeyword, midi::controller::Hold},
    {"Sostenuto", 4, controllerKeyword, midi::controller::Sostenuto},
    {"Soft", 4, controllerKeyword, midi::controller::Soft},
    {"Control", 3, controlKeyword, 0},
    {"Prog", 4, programKeyword, 0},
    {"PTime", 2, portamentoTimeKeyword, 0},
    {"Track", 2, trackKeyword, 0},
    {"F0", 2, systemExclusive, midi::SystemExclusive},
    {"F7", 2, systemExclusive, midi::EndOfExclusive},
    {"Message", 1, midiMessage, 0},
    {"Reset", 5, resetKeyword, 0},
});
// The array takes its size from its rows, so a row added or lost without a change of the count
// stops the build.
static_assert(Keywords.size() == ExtendedKeywordCount, "one entry per keyword");

// A word must be a prefix of the name, in either case, and at least minLength long: for Reverb
// "rev" and "REVE" pass, "re" and "reverbs" do not. The upper length check refuses words that run
// on behind the full name.
bool abbreviates(std::string_view word, const Keyword& keyword) {
    return word.size() >= keyword.minLength && word.size() <= keyword.name.size() &&
           equalIgnoringAsciiCase(word, keyword.name.substr(0, word.size()));
}

void extendedCommand(SongContext& song, PartState& part, TempStream& in, int) {
    std::array<char, KeywordBufferSize> word{};
    readWord(in, word.data(), word.size());
    for (const Keyword& keyword : Keywords) {
        // word.data() becomes a view that ends at the first null character; passing the whole
        // array would compare the unused rest of the buffer too.
        if (abbreviates(word.data(), keyword)) {
            keyword.handler(song, part, in, keyword.parameter);
            return;
        }
    }
    // No handler reads the arguments of an unknown word, so they are passed over here before the
    // interpreter can take them for commands.
    reportError(ErrorCode::UnknownExtendedCommand);
    skipPastClosingParen(in);
}

constexpr std::array<CommandEntry, 1> Commands = {{
    {CommandPrefix::None, '*', extendedCommand},
}};

}  // namespace

// A const at namespace scope is local to its file unless declared extern before, as the header
// does; the family list needs that to take its address.
const CommandFamily extendedCommands = {"extended commands", Commands, nullptr};

// The names are views of string literals, so they stay valid for the whole run, even after the
// vector is gone.
std::vector<ExtendedKeywordName> extendedKeywordNames() {
    std::vector<ExtendedKeywordName> names;
    for (const Keyword& keyword : Keywords) {
        names.push_back({keyword.name, keyword.minLength});
    }
    return names;
}

// Uses the same test and order as extendedCommand, so that a tool names the keyword that would
// really run: "cho" gives Chorus, "c" an empty view.
std::string_view extendedKeywordFor(std::string_view word) {
    for (const Keyword& keyword : Keywords) {
        if (abbreviates(word, keyword)) {
            return keyword.name;
        }
    }
    return {};
}
