// Writing the code of one waveform definition, item by item and duration by
// duration, within its bound and always closed by the end byte 127.
#include "waveform/waveform_code_writer.h"

#include "core/diagnostics.h"

namespace {

// Appends bytes to a definition's code, with every write asking room first. startWaveformCode
// comes before all writes, since it clears the code and sets the header to 0, the value
// waveformCommand requires of a defined waveform. The writer keeps a pointer to the definition,
// which must therefore outlive it.
constexpr std::int16_t UnitAfterError = -1;
constexpr std::int16_t UnitAfterEarlierError = -2;

}  // namespace

bool WaveformCodeWriter::room(int bytes) {
    if (ended) {
        return false;
    }
    // With next at 449 one byte still fits, but a Loop of three does not: 452 exceeds 450, so End
    // goes to index 449.
    if (next + bytes > MaxWaveformData) {
        reportError(ErrorCode::TooMany);
        definition->code[static_cast<std::size_t>(next)] = waveform_code::End;
        ended = true;
        return false;
    }
    return true;
}

bool WaveformCodeWriter::put(int byte) {
    if (!room(1)) {
        return false;
    }
    definition->code[static_cast<std::size_t>(next++)] = static_cast<std::uint8_t>(byte & 0xFF);
    return true;
}

// The last byte must be below 100 in size, or a reader would take it for another prefix. So -250
// becomes 156, 156 and 206 (-50 as a byte), and 100 becomes 100, 0.
bool WaveformCodeWriter::change(int value) {
    while (value >= waveform_code::PrefixStep) {
        if (!put(waveform_code::ChangePrefix)) {
            return false;
        }
        value -= waveform_code::PrefixStep;
    }
    while (value <= -waveform_code::PrefixStep) {
        if (!put(waveform_code::NegativePrefix)) {
            return false;
        }
        value += waveform_code::PrefixStep;
    }
    return put(value);
}

bool WaveformCodeWriter::command(std::uint8_t code, int first, int second) {
    const int operands = commandOperands(code);
    // Space for the whole command is secured here, so the puts below cannot fail and their results
    // need no check.
    if (!room(1 + operands)) {
        return false;
    }
    put(code);
    put(first);
    if (operands == 2) {
        put(second);
    }
    return true;
}

// A byte below 100 closes a duration: 230 is written as 100, 100, 30, and exactly 100 as 100, 0.
bool WaveformCodeWriter::duration(int units) {
    while (units >= waveform_code::DurationPrefix) {
        if (!put(waveform_code::DurationPrefix)) {
            return false;
        }
        units -= waveform_code::DurationPrefix;
    }
    return put(units < 0 ? 0 : units);
}

void WaveformCodeWriter::finish() {
    if (!ended) {
        definition->code[static_cast<std::size_t>(next)] = waveform_code::End;
        ended = true;
    }
}

WaveformCodeWriter startWaveformCode(WaveformDefinition& definition, std::int16_t unit) {
    definition.header = 0;
    definition.code.fill(0);
    definition.unit = unit;
    return WaveformCodeWriter{&definition, 0, false};
}

void markAfterErrors(WaveformDefinition& definition, std::int16_t lastErrorBefore) {
    if (runState.lastErrorCode != 0) {
        definition.unit = lastErrorBefore == 0 ? UnitAfterError : UnitAfterEarlierError;
    }
}
