// The one global record of a run and its defaults.
#include "core/run_settings.h"

#include "core/midi_vocabulary.h"
#include "core/run_state.h"
#include "platform/temp_directory.h"

namespace {

// Bank select 1/0, program 0x50, NRPN 1/0x64 set to 0x72, RPN MSB 127.
// clang-format off
constexpr std::array<std::uint8_t, 20> DefaultSsgInitMessage = {
    midi::ControlChange, midi::controller::BankSelectMsb, 0x01,
    midi::ControlChange, midi::controller::BankSelectLsb, 0x00,
    midi::ProgramChange, 0x50,
    midi::ControlChange, midi::controller::NrpnMsb, 0x01,
    midi::ControlChange, midi::controller::NrpnLsb, 0x64,
    midi::ControlChange, midi::controller::DataEntryMsb, 0x72,
    midi::ControlChange, midi::controller::RpnMsb, midi::rpn::Null,
};
// clang-format on

std::string defaultWorkDirectory() {
    const std::optional<std::string> value = platform::temporaryDirectoryFromEnvironment();
    if (!value) {
        return "";
    }
    // The cut comes before the slash is added, so a long value can end up one character over
    // MaxWorkDirectory.
    std::string directory = value->substr(0, MaxWorkDirectory);
    if (directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

}  // namespace

RunSettings defaultRunSettings() {
    RunSettings defaults;
    defaults.workDirectory = defaultWorkDirectory();
    // The 20 default bytes fill the front of the 160-byte array and the rest stays zero;
    // ssgInitLength tells how many of them count.
    for (std::size_t i = 0; i < DefaultSsgInitMessage.size(); ++i) {
        defaults.ssgInitMessage[i] = DefaultSsgInitMessage[i];
    }
    defaults.ssgInitLength = static_cast<std::uint16_t>(DefaultSsgInitMessage.size());
    return defaults;
}

// Initialised before main, so the environment is first read then; resetRunSettings reads it again.
RunSettings runSettings = defaultRunSettings();

void resetRunSettings() {
    // Replacing the state only sets its raw pointers to null and destroys nothing they point to,
    // so stage objects must be gone before this call. The report sink is kept elsewhere and stays
    // set.
    runSettings = defaultRunSettings();
    runState = RunState{};
}
