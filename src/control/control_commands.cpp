// The control commands of a part statement: velocity, volume, tempo, pan,
// program, detune, synchronisation, note connections and the chord.
#include "control/control_commands.h"

#include <array>

#include "control/chord_command.h"
#include "control/detune_command.h"
#include "control/note_connections.h"
#include "control/program_change.h"
#include "control/sync_command.h"
#include "control/tempo_command.h"
#include "control/velocity_commands.h"
#include "control/voice_tables.h"
#include "control/volume_pan_commands.h"
#include "part/song_context.h"

namespace {

// Binds the control commands to their handlers and offers them as one family, whose address the
// interpreter's family list holds. An entry pairs a prefix with a character, so V with and without
// the At prefix takes two entries sharing one handler. The array size has to follow the table, as
// a larger one would leave empty entries at the end.
constexpr std::array<CommandEntry, 14> Commands = {{
    {CommandPrefix::None, 'V', velocityCommand},
    {CommandPrefix::At, 'V', velocityCommand},
    {CommandPrefix::At, '<', velocityStepCommand},
    {CommandPrefix::At, '>', velocityStepCommand},
    {CommandPrefix::None, 'X', volumeCommand},
    {CommandPrefix::None, 'T', tempoCommand},
    {CommandPrefix::At, 'P', panCommand},
    {CommandPrefix::At, AnyOtherCharacter, programChangeCommand},
    {CommandPrefix::At, 'D', detuneCommand},
    {CommandPrefix::At, 'T', syncCommand},
    {CommandPrefix::None, '&', extendNotesCommand},
    {CommandPrefix::None, '%', bendSlurCommand},
    {CommandPrefix::None, '$', portamentoSlurCommand},
    {CommandPrefix::Backslash, '(', chordCommand},
}};

void setUp(SongContext& song) {
    song.ssgVoiceTable = DefaultSsgVoices;
}

}  // namespace

// The extern declaration in the header gives this const object external linkage, which the family
// list needs to refer to it.
const CommandFamily controlCommands = {"control commands", Commands, setUp};
