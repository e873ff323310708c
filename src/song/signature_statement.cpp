// The R statement: time and key signatures.
#include "song/signature_statement.h"

#include <array>
#include <optional>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "part/note_reader.h"
#include "part/song_context.h"
#include "song/conductor_events.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::size_t NameSize = 80;  // 79 characters and the zero
constexpr int HighestNumerator = 255;
constexpr int MaxSharpsOrFlats = 7;
constexpr int Semitones = 12;

// Sharps (positive) or flats (negative) of the key on each pitch class, C
// first.
constexpr std::array<std::int8_t, Semitones> MajorKeys = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
constexpr std::array<std::int8_t, Semitones> MinorKeys = {-3, 4, -1, 6, 1, -4, 3, -2, 5, 0, -5, 2};

struct Signature {
    std::array<std::uint8_t, 7> bytes{};
    int length = 0;
};

// The power of two of a denominator from 1 to 32, or -1.
int denominatorPower(int denominator) {
    for (int power = 0; power <= 5; ++power) {
        if (denominator == 1 << power) {
            return power;
        }
    }
    return -1;
}

std::optional<Signature> readBeat(TempStream& in) {
    const int numerator = readNumber(in);
    if (numerator == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return std::nullopt;
    }
    if (accept(in, '/') == 0) {
        reportError(ErrorCode::Syntax);
        return std::nullopt;
    }
    const int denominator = readNumber(in);
    if (denominator == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return std::nullopt;
    }
    const int power = denominatorPower(denominator);
    // The numerator is one byte of the event; 0 would be no metre at all.
    if (power < 0 || numerator < 1 || numerator > HighestNumerator) {
        reportError(ErrorCode::OutOfRange);
        return std::nullopt;
    }
    return Signature{
        {midi::MetaEvent, midi::meta::TimeSignature, 0x04, static_cast<std::uint8_t>(numerator),
         static_cast<std::uint8_t>(power), 0x00, 0x08},
        7};
}

// The mode character ends the key. Found missing (the statement ends
// there), it is error 33 and no key is stored.
std::optional<bool> readMinorMode(TempStream& in) {
    const int ch = nextNonBlank(in);
    if (giveBackStatementEnd(in, ch)) {
        reportError(ErrorCode::Syntax);
        return std::nullopt;
    }
    return ch == '1' || ch == 'm';
}

std::optional<Signature> readKey(SongContext& song, TempStream& in) {
    int sharps = readNumber(in);
    std::optional<bool> minor;
    if (sharps != NoNumber) {
        accept(in, ',');
        minor = readMinorMode(in);
        if (!minor) {
            return std::nullopt;
        }
        if (sharps < -MaxSharpsOrFlats || sharps > MaxSharpsOrFlats) {
            reportError(ErrorCode::OutOfRange);
            return std::nullopt;
        }
    } else {
        // The note names the key itself: the key signature in force must not
        // change it.
        const bool ignoring = song.ignoreKeySignature;
        song.ignoreKeySignature = true;
        const int letter = upperAscii(nextNonBlank(in));
        const bool ended = giveBackStatementEnd(in, letter);
        const std::int16_t pitch = ended ? NoNumber : readPitchClass(song, in, letter);
        song.ignoreKeySignature = ignoring;
        if (pitch == NoNumber) {
            reportError(ErrorCode::MissingNote);
            return std::nullopt;
        }
        minor = readMinorMode(in);
        if (!minor) {
            return std::nullopt;
        }
        const auto pitchClass =
            static_cast<std::size_t>(((pitch % Semitones) + Semitones) % Semitones);
        sharps = *minor ? MinorKeys[pitchClass] : MajorKeys[pitchClass];
    }
    return Signature{{midi::MetaEvent, midi::meta::KeySignature, 0x02,
                      static_cast<std::uint8_t>(sharps), static_cast<std::uint8_t>(*minor ? 1 : 0)},
                     5};
}

}  // namespace

std::int16_t handleSignature(SongContext& song, TempStream& in) {
    std::array<char, NameSize> name{};
    readWord(in, name.data(), name.size());
    accept(in, ',');
    std::optional<Signature> signature;
    if (equalIgnoringAsciiCase(name.data(), "Beat")) {
        signature = readBeat(in);
    } else if (equalIgnoringAsciiCase(name.data(), "Key")) {
        signature = readKey(song, in);
    } else {
        reportWarning(WarningCode::UnknownItem, name.data());
        skipStatement(in);
        return 0;
    }
    if (!signature) {
        skipStatement(in);
        return 0;
    }
    emitConductorEvent(song, song.parts[0].time, signature->bytes.data(), signature->length);
    // The end of the data ends the statement as its ';' does.
    if (accept(in, ';') == 0 && !in.atEnd) {
        reportError(ErrorCode::Syntax);
        skipStatement(in);
    }
    return 0;
}
