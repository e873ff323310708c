// The value form of the controller-like commands: one value, or a change
// from a start to an end value over a length.
#include "waveform/continuous_change.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "output/data_byte.h"
#include "part/event_sink.h"
#include "part/length_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/change_generator.h"

namespace {

// Reads one parenthesised list and settles whether it becomes a single message or a run of
// generateChange. The numbers and the closing ')' are checked first and only then is something
// written, so a faulty list leaves no half-written change behind. The message built here serves
// the single-value path; generateChange gets the raw template and builds its own. Curve and wave
// number travel on in one integer, split at WaveformSelector, which is why a curve must stay below
// 30000.
constexpr std::int16_t MaxCurve = 29999;
constexpr std::int16_t LastChangeWaveform = 19;

// The message is taken by value: the put functions fill a copy, and the caller's template message
// stays as it was.
void emitSingleValue(const EventSink& sink, ChangeMessage message, std::int32_t value) {
    if (message.length == 0) {
        return;
    }
    switch (message.kind) {
        case ChangeKind::Value:
            // An out-of-range value is reported and still sent, because putDataByte holds it: 200
            // goes out as 127.
            if (!isDataByte(value)) {
                reportError(ErrorCode::OutOfRange);
            }
            putDataByte(message, value);
            emitEvent(sink, message.bytes.data(), message.length);
            return;
        case ChangeKind::PitchBend:
            if (value < MinBend || value > MaxBend) {
                reportError(ErrorCode::OutOfRange);
            }
            putBend(message, value);
            emitEvent(sink, message.bytes.data(), message.length);
            return;
        case ChangeKind::Tempo:
            // Leaves before putTempo, which would raise the value to 1 and write a very slow tempo
            // instead of nothing.
            if (value < 1) {
                reportError(ErrorCode::OutOfRange);
                return;
            }
            putTempo(message, value);
            emitEventAt(sink, sink.part->time, message.bytes.data(), message.length);
            return;
    }
}

// The list after a fault is passed over, so that none of it is read as
// commands (a ',' in it would change the part).
void abandonList(FileStream& in, ErrorCode code) {
    reportError(code);
    skipPastClosingParen(in);
}

}  // namespace

void parseContinuousChange(const EventSink& sink, FileStream& in,
                           const std::int16_t* messageTemplate, int count, ChangeKind kind) {
    PartState& part = *sink.part;
    if (!acceptAfterBlanks(in, '(')) {
        reportError(ErrorCode::Syntax);
        return;
    }
    const ChangeMessage message = makeChangeMessage(messageTemplate, count, kind);
    const std::int16_t start = readNumberOrHex(in);
    if (start == NoNumber) {
        abandonList(in, ErrorCode::MissingNumber);
        return;
    }
    // Without a comma only the form (v) is left, so the next character must be the closing ')'.
    if (!acceptAfterBlanks(in, ',')) {
        if (!acceptAfterBlanks(in, ')')) {
            abandonList(in, ErrorCode::Syntax);
            return;
        }
        emitSingleValue(sink, message, start);
        return;
    }

    const std::int16_t end = readNumberOrHex(in);
    if (end == NoNumber) {
        abandonList(in, ErrorCode::MissingNumber);
        return;
    }
    acceptAfterBlanks(in, ',');
    // A tie that subtracts more than it adds (4^2-1) must not make a run
    // without an end.
    const std::int32_t length = std::max<std::int32_t>(0, readTiedLength(*sink.song, part, in));
    std::int32_t curveOrWave = 0;
    if (acceptAfterBlanks(in, ',')) {
        const std::int16_t curve = readNumber(in);
        if (curve < -MaxCurve || curve > MaxCurve) {
            abandonList(in, ErrorCode::OutOfRange);
            return;
        }
        curveOrWave = curve;
        // A wave number can only follow a curve number and then replaces it: (0,127,4,5,3) gives
        // 30003, definition 3, and the 5 has no effect beyond its range check.
        if (acceptAfterBlanks(in, ',')) {
            const std::int16_t wave = readNumber(in);
            if (wave < 0 || wave > LastChangeWaveform) {
                abandonList(in, ErrorCode::OutOfRange);
                return;
            }
            curveOrWave = WaveformSelector + wave;
        }
    }
    if (!acceptAfterBlanks(in, ')')) {
        abandonList(in, ErrorCode::Syntax);
        return;
    }

    // These shortcuts are for curves only. With start equal to end, runCurve would send the same
    // value twice, at offset 0 and at the length. With length 0, emitSingleValue also reports a
    // 7-bit value out of range, which sendChangeValue clamps without a report.
    if (curveOrWave < WaveformSelector) {
        if (start == end) {
            emitSingleValue(sink, message, start);
            return;
        }
        if (length == 0) {
            emitSingleValue(sink, message, end);
            return;
        }
    }
    // The command brings its own length, so the run must not skip ahead as if it belonged to a
    // tied note. The sink points to this same part, so generateChange sees the cleared flag; it is
    // put back afterwards for the note that needs it.
    const bool continued = part.continueFromNoteStart;
    part.continueFromNoteStart = false;
    generateChange(sink, count, messageTemplate, kind, start, end, length, curveOrWave);
    part.continueFromNoteStart = continued;
}
