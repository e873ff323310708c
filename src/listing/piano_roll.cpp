// The song drawn as a piano roll in SVG.
#include "listing/piano_roll.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "core/midi_vocabulary.h"
#include "listing/bar_grid.h"
#include "listing/midi_names.h"
#include "listing/note_pairing.h"
#include "listing/text_forms.h"

namespace {

using namespace piano_roll;

// Turns a parsed song into one SVG string. A drawing object first gathers the note-ons of the
// tracks with their ends, then works out the layout from what it found, and last appends the
// elements to a single output string. The drawing helpers share the key range, the drum rows, the
// colours and the lane positions as members, so collecting and layout have to come before them.
// SVG paints later elements over earlier ones, which makes the order of the helpers part of the
// picture.
constexpr double RightMargin = 24;
constexpr double TitleHeight = 28;
constexpr double LegendRowHeight = 18;
constexpr double RulerHeight = 34;  // bar numbers and tempo marks
constexpr double LaneGap = 12;
// Keeps very short notes visible: at 480 ticks per quarter, a note under 45 ticks would be
// narrower than this.
constexpr double MinimumNoteWidth = 1.5;
// The floor of the velocity scale, so that the softest notes can still be seen.
constexpr double LowestOpacity = 0.3;
constexpr double MicrosecondsPerMinute = 60000000.0;
// Distinct in print and for the common kinds of colour blindness; red is
// left for the notes that never end.
constexpr auto TrackColours =
    std::to_array<const char*>({"#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b", "#e377c2",
                                "#17becf", "#bcbd22", "#7f7f7f", "#393b79", "#637939", "#843c39"});
constexpr const char* UnendedColour = "#e00000";

// One note-on, ready to draw. track and event are indexes into the song, counted from 0, and serve
// as the key for the source lookup. velocity is at least 1, since a note-on of velocity 0 counts
// as a note-off.
struct RollNote {
    std::size_t track = 0;
    std::size_t event = 0;
    int channel = 0;
    int key = 0;
    int velocity = 0;
    std::int64_t start = 0;
    // Holds -1 for a note without an end until the second pass of collect() puts the end of the
    // song here.
    std::int64_t end = 0;
    bool ended = true;
};

// Writes a coordinate with at most two decimals: 12.50 becomes "12.5" and 100.00 becomes "100".
// The format always leaves a point in the text, so stripping zeros stops there and cannot eat into
// the whole part.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // Shorter files: "64.00" is written "64".
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

// Takes the data by their length, as they carry no terminating zero. The result is raw text and
// has to pass through xmlText before it goes into the SVG.
std::string metaText(const SmfEvent& e) {
    return std::string(reinterpret_cast<const char*>(e.data()), e.dataSize());
}

// Draws one song once: collect() appends to notes without clearing them, so a second draw() on the
// same object would double them. The song and the sources are only referred to and must outlive
// the object.
class RollDrawing {
  public:
    RollDrawing(const SmfSong& s, const EventSources* src) : song(s), sources(src), grid(s) {}
    std::string draw(const std::string& fallbackTitle);

  private:
    // At 480 ticks per quarter, tick 960 lies two quarters in, at 150 + 960 * 16 / 480 = 182. The
    // division must not be 0, which readSmf ensures by refusing such a file.
    double x(std::int64_t tick) const {
        return LeftMargin + static_cast<double>(tick) * QuarterWidth / song.division;
    }
    void collect();
    void drawLegend(double top);
    void drawRuler(double top);
    void drawKeyboard(double top);
    void drawDrumLane(double top);
    void drawNote(const RollNote& note, double y, double height);
    std::string noteTitle(const RollNote& note) const;

    const SmfSong& song;
    const EventSources* sources;
    BarGrid grid;
    std::vector<RollNote> notes;
    std::int64_t songEnd = 0;
    int lowestKey = 0;
    // Below lowestKey while there is no note outside the drum channel; the negative value is what
    // the layout and drawKeyboard test for.
    int highestKey = -1;
    std::vector<int> drumKeys;                    // from the top of the lane down
    std::map<std::size_t, std::size_t> colourOf;  // track -> palette index
    double width = 0;
    double keyboardTop = 0;
    double drumTop = 0;
    std::string out;
};

// Works in two passes, because the end of the song is known only after the last track, and notes
// without an end are drawn up to it.
void RollDrawing::collect() {
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const SmfTrack& track = song.tracks[t];
        const TrackNotes pairs = pairNotes(track);
        for (std::size_t i = 0; i < track.events.size(); ++i) {
            const SmfEvent& e = track.events[i];
            // Events of every kind count, so the picture also covers the silence up to the last
            // end-of-track event.
            songEnd = std::max(songEnd, e.tick);
            if (!e.isNoteOn()) {
                continue;
            }
            RollNote note{t,          i,      e.channel(),      e.bytes[1],
                          e.bytes[2], e.tick, pairs.endTick[i], pairs.endTick[i] >= 0};
            notes.push_back(note);
            // Only the first note of a track adds an entry; emplace leaves an existing one alone.
            // Tracks without notes thus use up no colour and get no legend row, and the thirteenth
            // track with notes starts the palette again.
            colourOf.emplace(t, colourOf.size() % TrackColours.size());
        }
    }
    std::set<int> drums;
    // Starts above the highest MIDI key, 127, so that the first key found replaces it.
    int low = 128;
    int high = -1;
    for (RollNote& note : notes) {
        if (!note.ended) {
            note.end = songEnd;  // drawn up to the end of the song
        }
        if (note.channel == DrumChannel) {
            drums.insert(note.key);
        } else {
            low = std::min(low, note.key);
            high = std::max(high, note.key);
        }
    }
    if (high >= 0) {
        // Keys 62 to 67 widen to 60 to 71. A top key of 127 gives 131, so highestKey is a row
        // limit and not always a valid MIDI key.
        lowestKey = low / 12 * 12;  // whole octaves, from a C to a B
        highestKey = high / 12 * 12 + 11;
    }
    // The set is sorted and free of duplicates; reading it backwards puts the highest key in the
    // top row.
    drumKeys.assign(drums.rbegin(), drums.rend());
}

// Builds the tooltip as plain text and escapes it once at the end, so that names and file paths
// are covered together.
std::string RollDrawing::noteTitle(const RollNote& note) const {
    const BarPosition at = grid.at(note.start);
    std::string name = noteName(note.key);
    if (note.channel == DrumChannel && drumName(note.key) != nullptr) {
        name += std::string(" ") + drumName(note.key);
    }
    std::string text = name + ", track " + std::to_string(note.track + 1) + ", bar " +
                       std::to_string(at.bar) + ":" + std::to_string(at.beat) + ":" +
                       std::to_string(at.tick) + ", tick " + std::to_string(note.start) +
                       (note.ended ? ", length " + std::to_string(note.end - note.start)
                                   : std::string(", never ends")) +
                       ", velocity " + std::to_string(note.velocity);
    if (sources != nullptr) {
        // The lookup goes by track and event index, so the events must keep the order they had
        // when the sources were recorded. A note without a known position just goes without one.
        if (const SourcePosition* p = sources->find(note.track, note.event)) {
            text +=
                ", " + p->file + ":" + std::to_string(p->line) + ":" + std::to_string(p->column);
        }
    }
    return xmlText(text);
}

// y and height come from the caller, as the keyboard and the drum lane have different rows.
// collect() has entered a colour for each track with a note, so the lookup with at() finds one.
void RollDrawing::drawNote(const RollNote& note, double y, double height) {
    const double left = x(note.start);
    const double w = std::max(MinimumNoteWidth, x(note.end) - left);
    const char* fill = note.ended ? TrackColours[colourOf.at(note.track)] : UnendedColour;
    // Velocity 127 gives full opacity, and 64 gives 0.3 + 0.7 * 64 / 127, about 0.65.
    const double opacity = LowestOpacity + (1 - LowestOpacity) * note.velocity / 127.0;
    out += "<rect class=\"note" + std::string(note.ended ? "" : " unended") + "\" x=\"" +
           number(left) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" +
           number(height) + "\" fill=\"" + fill + "\" fill-opacity=\"" + number(opacity) +
           "\"><title>" + noteTitle(note) + "</title></rect>\n";
}

// Runs through the map in track order and gives each entry one row, which is why draw() reserves
// as many rows as colourOf has entries.
void RollDrawing::drawLegend(double top) {
    std::size_t row = 0;
    for (const auto& [track, colour] : colourOf) {
        std::string name;
        std::vector<std::string> programs;
        bool drums = false;
        for (const SmfEvent& e : song.tracks[track].events) {
            // The first name that is not empty wins; later ones are ignored.
            if (e.metaType() == midi::meta::SequenceName && name.empty()) {
                name = metaText(e);
            } else if (midi::kindOf(e.status()) == midi::ProgramChange && e.isChannelMessage()) {
                std::string program =
                    std::to_string(e.bytes[1] + 1) + " " +
                    (e.channel() == DrumChannel ? "drum kit" : programName(e.bytes[1]));
                // A program that comes back later in the track is listed once, at the place of its
                // first use.
                if (std::find(programs.begin(), programs.end(), program) == programs.end()) {
                    programs.push_back(program);
                }
            } else if (e.isNoteOn() && e.channel() == DrumChannel) {
                drums = true;
            }
        }
        std::string text = "Track " + std::to_string(track + 1);
        if (!name.empty()) {
            text += ": " + name;
        }
        // The first three programs are shown, then an ellipsis. Plain "drums" appears only for a
        // track that plays the drum channel without choosing a program.
        if (!programs.empty()) {
            text += " \xE2\x80\x94 program ";
            for (std::size_t i = 0; i < programs.size() && i < 3; ++i) {
                text += (i > 0 ? ", " : "") + programs[i];
            }
            if (programs.size() > 3) {
                text += ", \xE2\x80\xA6";
            }
        } else if (drums) {
            text += " \xE2\x80\x94 drums";
        }
        const double y = top + static_cast<double>(row) * LegendRowHeight;
        out += "<g class=\"legend\"><rect x=\"12\" y=\"" + number(y + 3) +
               "\" width=\"24\" height=\"11\" fill=\"" + TrackColours[colour] +
               "\"/><text x=\"44\" y=\"" + number(y + 13) + "\">" + xmlText(text) + "</text></g>\n";
        ++row;
    }
}

// Needs drumTop and drumKeys set, because the bar lines run from the ruler down through both
// lanes.
void RollDrawing::drawRuler(double top) {
    const std::vector<std::int64_t> bars = grid.barStarts(songEnd);
    const double bottom = drumTop + static_cast<double>(drumKeys.size()) * DrumRowHeight;
    // Bar numbers step so that they never crowd each other.
    std::int64_t step = 1;
    if (bars.size() > 1) {
        // The step follows the width of the first bar. A 4/4 bar is 64 wide and every bar is
        // numbered; a 3/8 bar is 24 wide, so the step doubles to 2 and bars 1, 3, 5 get numbers.
        const double narrowest = x(bars[1]) - x(bars[0]);
        while (narrowest * static_cast<double>(step) < 28) {
            step *= 2;
        }
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const std::string at = number(x(bars[i]));
        out += "<line class=\"bar\" x1=\"" + at + "\" y1=\"" + number(top + 14) + "\" x2=\"" + at +
               "\" y2=\"" + number(bottom) + "\"/>\n";
        const std::int64_t barNumber = grid.at(bars[i]).bar;
        if ((barNumber - 1) % step == 0) {
            out += "<text class=\"barnumber\" x=\"" + number(x(bars[i]) + 2) + "\" y=\"" +
                   number(top + 12) + "\">" + std::to_string(barNumber) + "</text>\n";
        }
    }
    // Every track is searched, as tempo events need not sit in the first one.
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        for (const SmfEvent& e : song.tracks[t].events) {
            if (e.metaType() != midi::meta::Tempo || e.dataSize() < 3) {
                continue;
            }
            // Three bytes, highest first, give the microseconds per quarter: 07 A1 20 is 500000,
            // shown as 120 beats per minute.
            const long micro = long{e.data()[0]} << 16 | long{e.data()[1]} << 8 | e.data()[2];
            // A tempo of 0 gets no mark, since it would be the divisor below.
            if (micro == 0) {
                continue;
            }
            char bpm[32];
            std::snprintf(bpm, sizeof bpm, "%.0f", MicrosecondsPerMinute / micro);
            out += "<g class=\"tempo\"><path d=\"M" + number(x(e.tick)) + " " + number(top + 16) +
                   "l4 8h-8z\"/><text x=\"" + number(x(e.tick) + 6) + "\" y=\"" + number(top + 26) +
                   "\">\xE2\x99\xA9=" + bpm + "</text></g>\n";
        }
    }
}

// Draws from the top row down, since y grows downwards in SVG while pitch grows upwards. Only
// black keys get a stripe; the white ones leave the background showing.
void RollDrawing::drawKeyboard(double top) {
    if (highestKey < 0) {
        return;
    }
    for (int key = highestKey; key >= lowestKey; --key) {
        const double y = top + (highestKey - key) * KeyHeight;
        const int pitch = key % 12;
        const bool black = pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10;
        if (black) {
            out += "<rect class=\"blackkey\" x=\"" + number(LeftMargin) + "\" y=\"" + number(y) +
                   "\" width=\"" + number(width - LeftMargin - RightMargin) + "\" height=\"" +
                   number(KeyHeight) + "\"/>\n";
        }
        // The line goes under each C, the border between two octaves. The range starts on a C, so
        // the lowest row is labelled too.
        if (pitch == 0) {
            out += "<line class=\"octave\" x1=\"" + number(LeftMargin) + "\" y1=\"" +
                   number(y + KeyHeight) + "\" x2=\"" + number(width - RightMargin) + "\" y2=\"" +
                   number(y + KeyHeight) + "\"/>\n<text class=\"key\" x=\"" +
                   number(LeftMargin - 6) + "\" y=\"" + number(y + KeyHeight) + "\">" +
                   noteName(key) + "</text>\n";
        }
    }
}

// Rows follow drumKeys from the top, the same order in which draw() places the drum notes. A key
// without a percussion name is labelled with its note name.
void RollDrawing::drawDrumLane(double top) {
    for (std::size_t row = 0; row < drumKeys.size(); ++row) {
        const double y = top + static_cast<double>(row) * DrumRowHeight;
        const int key = drumKeys[row];
        const char* name = drumName(key);
        out += "<rect class=\"drumrow" + std::string(row % 2 == 0 ? "" : " odd") + "\" x=\"" +
               number(LeftMargin) + "\" y=\"" + number(y) + "\" width=\"" +
               number(width - LeftMargin - RightMargin) + "\" height=\"" + number(DrumRowHeight) +
               "\"/>\n<text class=\"drum\" x=\"" + number(LeftMargin - 6) + "\" y=\"" +
               number(y + DrumRowHeight - 2) + "\">" +
               (name != nullptr ? xmlText(name) : noteName(key)) + "</text>\n";
    }
}

std::string RollDrawing::draw(const std::string& fallbackTitle) {
    collect();
    std::string title = fallbackTitle;
    if (!song.tracks.empty()) {
        for (const SmfEvent& e : song.tracks[0].events) {
            if (e.metaType() == midi::meta::SequenceName) {
                title = metaText(e);
                break;
            }
        }
    }
    // The layout needs the results of collect(). With two legend rows the ruler starts at 28 + 36
    // + 8 = 72 and the keyboard at 106; one octave takes 72, so a drum lane begins at 178 + 12 =
    // 190.
    width = x(songEnd) + RightMargin;
    const double legendTop = TitleHeight;
    const double rulerTop = legendTop + static_cast<double>(colourOf.size()) * LegendRowHeight + 8;
    keyboardTop = rulerTop + RulerHeight;
    const double keyboardHeight = highestKey >= 0 ? (highestKey - lowestKey + 1) * KeyHeight : 0.0;
    // The gap is there only when both lanes are; a song with drums alone starts its lane right
    // under the ruler.
    drumTop = keyboardTop + keyboardHeight + (drumKeys.empty() || highestKey < 0 ? 0 : LaneGap);
    const double height = drumTop + static_cast<double>(drumKeys.size()) * DrumRowHeight + 16;
    // Keeps room for the title and legend of a very short song. The stripes of both lanes use this
    // final width.
    width = std::max(width, 480.0);

    out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) +
        " " + number(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<title>" + xmlText(title) + "</title>\n";
    out +=
        "<style>.blackkey{fill:#eef0f3}.drumrow{fill:#f5f2ea}.drumrow.odd{fill:#ece7da}"
        ".octave{stroke:#c8ccd2;stroke-width:0.5}.bar{stroke:#9aa0a8;stroke-width:0.6}"
        ".key,.drum{text-anchor:end;fill:#333}.drum{font-size:10px}.barnumber{fill:#555;font-size:"
        "10px}"
        ".tempo{fill:#a05a00}.note.unended{stroke:#800000;stroke-width:0.8}</style>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    out += "<text x=\"12\" y=\"19\" font-size=\"15\" font-weight=\"bold\">" + xmlText(title) +
           "</text>\n";
    // The stripes come first, the bar lines over them and the notes on top, so that no line hides
    // a note.
    drawLegend(legendTop);
    drawKeyboard(keyboardTop);
    drawDrumLane(drumTop);
    drawRuler(rulerTop);
    for (const RollNote& note : notes) {
        if (note.channel == DrumChannel) {
            // The search always finds its row, because drumKeys was gathered from these same
            // notes.
            const auto row = static_cast<std::size_t>(
                std::find(drumKeys.begin(), drumKeys.end(), note.key) - drumKeys.begin());
            // Leaves one unit free above and below, so that hits in neighbouring rows stay apart.
            drawNote(note, drumTop + static_cast<double>(row) * DrumRowHeight + 1,
                     DrumRowHeight - 2);
        } else {
            drawNote(note, keyboardTop + (highestKey - note.key) * KeyHeight, KeyHeight);
        }
    }
    out += "</svg>\n";
    return out;
}

}  // namespace

// The last event of a track has its highest tick, because delta times never go below 0. The result
// can be compared with MaxBars before drawing; drawPianoRoll does not check that limit itself.
std::int64_t rollBars(const SmfSong& song) {
    std::int64_t end = 0;
    for (const SmfTrack& track : song.tracks) {
        if (!track.events.empty()) {
            end = std::max(end, track.events.back().tick);
        }
    }
    return BarGrid(song).at(end).bar;
}

std::string drawPianoRoll(const SmfSong& song, const std::string& title,
                          const EventSources* sources) {
    return RollDrawing(song, sources).draw(title);
}
