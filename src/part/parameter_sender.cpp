// RPN and NRPN writes with their trailing null pair.
#include "part/parameter_sender.h"

#include "core/midi_vocabulary.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "part/stored_event.h"

namespace {

using midi::ControlChange;
using midi::rpn::Null;
using namespace midi::controller;

int control(const EventSink& sink, std::uint8_t controller, std::uint8_t value) {
    std::uint8_t bytes[3] = {ControlChange, controller, static_cast<std::uint8_t>(value & 0x7F)};
    return emitEvent(sink, bytes, 3);
}

int controlAt(const EventSink& sink, std::int32_t time, std::uint8_t controller,
              std::uint8_t value) {
    std::uint8_t bytes[3] = {ControlChange, controller, static_cast<std::uint8_t>(value & 0x7F)};
    return emitEventAt(sink, time, bytes, 3);
}

// A status byte is never at position 0 of a stream (a delta or a tag comes
// first), so an empty reference means that no null pair is stored.
bool nullPairStored(const PartState& part) {
    return part.parameterNullEvents[0].eventPos != 0 || part.parameterNullEvents[1].eventPos != 0;
}

}  // namespace

void sendParameter(SongContext& song, PartState& part, std::uint8_t selectMsbController,
                   std::uint8_t selectLsbController, std::uint8_t selectMsb, std::uint8_t selectLsb,
                   std::uint8_t dataMsb, std::int16_t dataLsb) {
    const EventSink sink = partSink(song, part);
    const std::int32_t lead = song.timing.parameterLeadTicks;
    const std::int32_t now = part.time;

    // The selection goes just before the data when nothing of an earlier
    // write lies in between, so that a note struck now already hears it.
    if (now - 2 * lead > part.lastParameterTime) {
        controlAt(sink, now - 2 * lead, selectMsbController, selectMsb);
        controlAt(sink, now - lead, selectLsbController, selectLsb);
    } else {
        control(sink, selectMsbController, selectMsb);
        control(sink, selectLsbController, selectLsb);
    }
    control(sink, DataEntryMsb, dataMsb);
    if (dataLsb >= 0) {
        control(sink, DataEntryLsb, static_cast<std::uint8_t>(dataLsb));
    }

    // Writes at one tick share one null pair. The first write of a part gets
    // its pair also at time 0, where lastParameterTime still has its start
    // value.
    if (now <= part.lastParameterTime && nullPairStored(part)) {
        return;
    }
    if (nullPairStored(part) && now - 2 * lead <= part.lastParameterTime + 2 * lead) {
        cancelStoredEvent(song, part.parameterNullEvents[0]);
        cancelStoredEvent(song, part.parameterNullEvents[1]);
    }
    const int first = controlAt(sink, now + lead, RpnMsb, Null);
    part.parameterNullEvents[0] = storedEventAt(sink, first);
    const int second = controlAt(sink, now + 2 * lead, RpnLsb, Null);
    part.parameterNullEvents[1] = storedEventAt(sink, second);
    part.lastParameterTime = now;
}

void sendRpn(SongContext& song, PartState& part, std::uint8_t selectMsb, std::uint8_t selectLsb,
             std::uint8_t dataMsb, std::int16_t dataLsb) {
    sendParameter(song, part, RpnMsb, RpnLsb, selectMsb, selectLsb, dataMsb, dataLsb);
}

void sendNrpn(SongContext& song, PartState& part, std::uint8_t selectMsb, std::uint8_t selectLsb,
              std::uint8_t dataMsb, std::int16_t dataLsb) {
    sendParameter(song, part, NrpnMsb, NrpnLsb, selectMsb, selectLsb, dataMsb, dataLsb);
}
