// The S statement: SSG voice definitions.
#include "song/ssg_voice_statement.h"

#include "core/diagnostics.h"
#include "part/song_context.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/waveform_code_writer.h"

namespace {

constexpr int FirstVoice = 10;
constexpr int LastVoice = 19;
constexpr int RhythmKind = 1;
constexpr std::int8_t RhythmVoice = -42;  // rhythm note 42 on the rhythm channel
constexpr std::int8_t EnvelopeVoice = 1;
constexpr int IgnoredSettings = 4;
constexpr std::int16_t EnvelopeUnit = 1;
constexpr int LowestLevel = -15;
constexpr int HighestLevel = 15;
constexpr int EndLevel = 16;
constexpr int EndWithSettingsLevel = 17;

// The levels and durations of the envelope, in pairs, while ',' follows. A
// level that is not stored (above 17, or below -15 after error 20) takes its
// duration with it, so that the code stays in step; every way out leaves the
// code to be closed by the end byte.
void writeEnvelope(TempStream& in, WaveformCodeWriter& writer) {
    while (accept(in, ',') != 0) {
        const std::int16_t level = readNumber(in);
        if (level == NoNumber) {
            reportError(ErrorCode::MissingNumber);
            return;
        }
        // 17 is followed by four numbers of the voice's other settings; the
        // rest of the statement is passed over anyway.
        if (level == EndLevel || level == EndWithSettingsLevel) {
            return;
        }
        if (level < LowestLevel) {
            reportError(ErrorCode::OutOfRange);
        }
        const bool stored = level >= LowestLevel && level <= HighestLevel;
        if (stored && !writer.change(level)) {
            return;
        }
        if (accept(in, ',') == 0) {
            if (stored) {
                writer.duration(0);
            }
            return;
        }
        std::int16_t units = readNumber(in);
        if (units == NoNumber) {
            reportError(ErrorCode::MissingNumber);
            if (stored) {
                writer.duration(0);
            }
            return;
        }
        if (units < 0) {
            reportError(ErrorCode::OutOfRange);
            units = 0;
        }
        if (stored && !writer.duration(units)) {
            return;
        }
    }
}

}  // namespace

std::int16_t handleSsgVoice(SongContext& song, TempStream& in) {
    const std::int16_t errorBefore = runState.lastErrorCode;
    const std::int16_t voice = readNumber(in);
    if (voice < FirstVoice || voice > LastVoice) {
        reportError(ErrorCode::OutOfRange);
        skipStatement(in);
        return 0;
    }
    const auto v = static_cast<std::size_t>(voice);
    accept(in, ',');
    if (readNumber(in) == RhythmKind) {
        song.ssgVoiceTable[v] = RhythmVoice;
        skipStatement(in);
        return 0;
    }
    song.ssgVoiceTable[v] = EnvelopeVoice;
    for (int i = 0; i < IgnoredSettings; ++i) {
        accept(in, ',');
        readNumber(in);
    }
    WaveformDefinition& definition = song.waveforms->definitions[v];
    WaveformCodeWriter writer = startWaveformCode(definition, EnvelopeUnit);
    writeEnvelope(in, writer);
    writer.finish();
    markAfterErrors(definition, errorBefore);
    skipStatement(in);
    return 0;
}
