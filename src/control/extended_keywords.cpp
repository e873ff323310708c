// What the keywords of the extended commands do, except the byte lists of
// F0, F7 and Message.
#include "control/extended_keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "control/argument_list.h"
#include "control/control_emission.h"
#include "control/program_change.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "output/data_byte.h"
#include "part/event_sink.h"
#include "part/parameter_sender.h"
#include "part/part_interpreter.h"
#include "part/reset_messages.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "waveform/continuous_change.h"

namespace {

// Carries out the keywords in two ways. Those whose value may move over time build a message
// template with one marked place and leave the reading of the arguments to parseContinuousChange.
// The others read an argument list, check its count and then its values, and only then send a
// message or change the part's state; the track keyword instead moves song.currentPart. Messages
// of one channel go to the part's sink, while tempo, master volume and resets go to the
// conductor's.
constexpr std::int16_t ValuePlace = -1;
using midi::rpn::BendSensitivity;
// Stands for an absent second data byte; being negative, it cannot be mistaken for a number from 0
// to 127.
constexpr int NoDataLsb = -1;
constexpr int ChannelCount = 16;

std::int16_t first(const ArgumentList& list) {
    return list.values[0];
}

// The index is not checked against the count, so callers look at the count first: a place that was
// never filled holds 0, which looks like a given number.
std::int16_t at(const ArgumentList& list, int i) {
    return list.values[static_cast<std::size_t>(i)];
}

// One value, 0 to 127, or nothing at all.
bool readSingleDataByte(TempStream& in, std::int16_t& value) {
    const ArgumentList list = readArgumentList(in, 1);
    // The count is checked first, because the zero in an empty list would pass as a data byte.
    // value is written only on success.
    if (!hasExactly(list, 1) || !areDataBytes(list, 1)) {
        return false;
    }
    value = first(list);
    return true;
}

// Unlike emitControl this takes a time of its own and does not hold a and b to 7 bits; the caller
// has to check them.
void emitAt(const EventSink& sink, std::int32_t time, std::uint8_t status, int a, int b) {
    std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
    emitEventAt(sink, time, bytes, 3);
}

void modeMessage(SongContext& song, PartState& part, TempStream& in, int controller, int value) {
    // Expecting 0 numbers keeps an empty list from being reported as an error; a list with any
    // number in it is refused below.
    const ArgumentList list = readArgumentList(in, 0);
    if (hasExactly(list, 0)) {
        emitControl(partSink(song, part), controller, value);
    }
}

}  // namespace

void valueController(SongContext& song, PartState& part, TempStream& in, int controller) {
    const std::int16_t words[3] = {midi::ControlChange, static_cast<std::int16_t>(controller),
                                   ValuePlace};
    parseContinuousChange(partSink(song, part), in, words, 3, ChangeKind::Value);
}

void pitchBendKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    // A pitch bend has two data bytes, so the marked place is followed by a word for the second
    // one.
    const std::int16_t words[3] = {midi::PitchBend, ValuePlace, 0};
    parseContinuousChange(partSink(song, part), in, words, 3, ChangeKind::PitchBend);
}

void tempoKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    // 0x03 is the length of the tempo data, and the marked place with the two words behind it
    // makes up these three bytes.
    const std::int16_t words[6] = {midi::MetaEvent, midi::meta::Tempo, 0x03, ValuePlace, 0, 0};
    parseContinuousChange(conductorSink(song, part), in, words, 6, ChangeKind::Tempo);
}

// The universal real-time master volume, LSB 0 and MSB the value.
void masterVolumeKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    // 0x07 counts the bytes behind it, the closing F7 included. It has to change with the
    // template, as does the 9 passed below.
    const std::int16_t words[9] = {
        midi::SystemExclusive, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, ValuePlace,
        midi::EndOfExclusive};
    parseContinuousChange(conductorSink(song, part), in, words, 9, ChangeKind::Value);
}

void monoKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    modeMessage(song, part, in, midi::controller::MonoMode, 1);
}

void polyKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    modeMessage(song, part, in, midi::controller::PolyMode, 0);
}

void sensitivityKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    std::int16_t range = 0;
    if (!readSingleDataByte(in, range)) {
        return;
    }
    // Bend sensitivity is registered parameter 0, 0, so one constant serves as both halves of the
    // number.
    sendRpn(song, part, BendSensitivity, BendSensitivity, static_cast<std::uint8_t>(range),
            NoDataLsb);
    // Later bend slurs and glides then know the range already set.
    part.bendRange = static_cast<std::uint8_t>(range);
}

void parameterKeyword(SongContext& song, PartState& part, TempStream& in, int kind) {
    // Three or four numbers are right, so hasExactly does not fit and both limits are tested here.
    // (1,8,64) is parameter 1, 8 with data 64 and no second data byte; a fourth number would be
    // that byte.
    const ArgumentList list = readArgumentList(in, 3);
    if (list.count > 4) {
        reportError(ErrorCode::TooManyExtendedArguments);
        return;
    }
    if (list.count < 3) {
        reportError(ErrorCode::TooFewExtendedArguments);
        return;
    }
    if (!areDataBytes(list, list.count)) {
        return;
    }
    const auto msb = static_cast<std::uint8_t>(at(list, 0));
    const auto lsb = static_cast<std::uint8_t>(at(list, 1));
    const auto data = static_cast<std::uint8_t>(at(list, 2));
    const std::int16_t dataLsb = list.count == 4 ? at(list, 3) : NoDataLsb;
    if (kind == RegisteredParameter) {
        sendRpn(song, part, msb, lsb, data, dataLsb);
    } else {
        sendNrpn(song, part, msb, lsb, data, dataLsb);
    }
}

void channelKeyword(SongContext&, PartState& part, TempStream& in, int) {
    const ArgumentList list = readArgumentList(in, 1);
    // An empty list was already reported while it was read, so a second error is not needed.
    if (list.count == 0) {
        return;
    }
    // A part writes one track, and a track here carries one channel.
    if (list.count > 1) {
        // Reported, but not the end of the command: (3,4) still puts the part on channel 3, kept
        // as 2.
        reportError(ErrorCode::SeveralChannelsPerTrack);
    }
    const std::int16_t n = first(list);
    if (n < 1 || n > ChannelCount) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    part.channel = static_cast<std::uint8_t>(n - 1);
}

void controllerKeyword(SongContext& song, PartState& part, TempStream& in, int controller) {
    std::int16_t value = 0;
    if (readSingleDataByte(in, value)) {
        emitControl(partSink(song, part), controller, value);
    }
}

void controlKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    const ArgumentList list = readArgumentList(in, 2);
    if (hasExactly(list, 2) && areDataBytes(list, 2)) {
        emitControl(partSink(song, part), at(list, 0), at(list, 1));
    }
}

void programKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    const ArgumentList list = readArgumentList(in, 1);
    if (list.count == 0) {
        reportError(ErrorCode::TooFewExtendedArguments);
        return;
    }
    if (list.count > 3) {
        reportError(ErrorCode::TooManyExtendedArguments);
        return;
    }
    const std::int16_t program = first(list);
    const bool bank = list.count >= 2;
    // Relies on the count checks above: a count of 0 would put the end of this range before its
    // start, and a count beyond the kept numbers would run off the array. With a program alone the
    // range is empty and passes.
    const bool banksFit = std::all_of(list.values.begin() + 1, list.values.begin() + list.count,
                                      [](std::int16_t v) { return isDataByte(v); });
    if (program < FirstProgram || program > LastProgram || !banksFit) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    // The bank select goes just before the program change, which goes just
    // before a note struck now.
    const EventSink sink = partSink(song, part);
    // With (5,1,2) at tick 480 the bank bytes 1 and 2 go out at 477 and 478. If the third number
    // is missing a 0 is sent in its place, so that no LSB of an earlier bank stays in force.
    if (bank) {
        const std::int32_t now = part.time;
        emitAt(sink, now - 3, midi::ControlChange, midi::controller::BankSelectMsb, at(list, 1));
        emitAt(sink, now - 2, midi::ControlChange, midi::controller::BankSelectLsb,
               list.count == 3 ? at(list, 2) : 0);
    }
    emitProgramChange(sink, program);
}

void portamentoTimeKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    std::int16_t time = 0;
    if (!readSingleDataByte(in, time)) {
        return;
    }
    emitControl(partSink(song, part), midi::controller::PortamentoTime, time);
    // The next '$' need not send controller 5 again.
    part.portamentoTime = static_cast<std::uint8_t>(time);
    part.portamentoTimeSent = true;
}

void trackKeyword(SongContext& song, PartState&, TempStream& in, int) {
    const ArgumentList list = readArgumentList(in, 1);
    if (!hasExactly(list, 1)) {
        return;
    }
    // Comes before the checks below, so it also happens when the move to the other track is then
    // refused.
    closeOpenRepeat(song, false);
    if (song.split.depth > 0) {
        reportError(ErrorCode::NotDuringSplit);
        return;
    }
    const std::int16_t n = first(list);
    if (n < 1 || n > PartCount) {
        reportError(ErrorCode::TooManyTracks);
        return;
    }
    // Tracks are numbered from 1, so track 1 is parts[0]. The caller's PartState reference still
    // names the old part; only code that goes through song.currentPart sees the new one.
    song.currentPart = &song.parts[static_cast<std::size_t>(n - 1)];
}

void resetKeyword(SongContext& song, PartState& part, TempStream& in, int) {
    const ArgumentList list = readArgumentList(in, 1);
    if (!hasExactly(list, 1)) {
        return;
    }
    const std::int16_t n = first(list);
    // Reset numbers start at 0, unlike channels and tracks, so the upper limit itself is already
    // out of range.
    if (n < 0 || n >= ResetMessageCount) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    const std::span<const std::uint8_t> message = resetMessage(n);
    // std::copy does not check the target's size, so MaxResetMessageLength must cover the longest
    // message in the table.
    std::array<std::uint8_t, MaxResetMessageLength> bytes{};
    std::copy(message.begin(), message.end(), bytes.begin());
    // A reset belongs to no part.
    emitEventAt(conductorSink(song, part), part.time, bytes.data(),
                static_cast<int>(message.size()));
}
