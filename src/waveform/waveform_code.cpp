// The code of a waveform definition: its bytes, with the header at position
// 0, and how elements and durations are found in it.
#include "waveform/waveform_code.h"

namespace {

// Passes over the item at position; -1 when there is none.
int passItem(const WaveformDefinition& definition, int position) {
    for (;;) {
        const int byte = programByte(definition, position);
        if (byte < 0 || byte == waveform_code::End) {
            return -1;
        }
        const int operands = commandOperands(byte);
        if (operands > 0) {
            return position + 1 + operands;
        }
        ++position;
        if (!continuesChange(byte)) {
            return position;
        }
    }
}

// Passes over the duration at position; -1 when there is none.
int passDuration(const WaveformDefinition& definition, int position) {
    for (;;) {
        const int byte = programByte(definition, position);
        if (byte < 0 || byte == waveform_code::End) {
            return -1;
        }
        ++position;
        if (byte < waveform_code::DurationPrefix) {
            return position;
        }
    }
}

}  // namespace

int programByte(const WaveformDefinition& definition, int position) {
    if (position < 0 || position >= WaveformProgramSize) {
        return -1;
    }
    if (position == 0) {
        return definition.header;
    }
    return definition.code[static_cast<std::size_t>(position - 1)];
}

int commandOperands(int byte) {
    switch (byte) {
        case waveform_code::GoTo:
        case waveform_code::Set:
        case waveform_code::Select:
            return 1;
        case waveform_code::Loop:
            return 2;
        default:
            return 0;
    }
}

bool continuesChange(int byte) {
    const int change = static_cast<std::int8_t>(byte);
    return change >= waveform_code::PrefixStep || change <= -waveform_code::PrefixStep;
}

int elementStart(const WaveformDefinition& definition, int k) {
    int position = 1;
    for (int element = 1; element < k; ++element) {
        position = passItem(definition, position);
        if (position < 0) {
            return -1;
        }
        position = passDuration(definition, position);
        if (position < 0) {
            return -1;
        }
    }
    return programByte(definition, position) < 0 ? -1 : position;
}
