// The names a musician reads events by.
#include "listing/midi_names.h"

#include <array>
#include <cstddef>

namespace {

// Turns the numbers in MIDI events into names by looking them up in constant tables. Pitch,
// program, drum and key tables are indexed directly, so the order of their entries carries the
// meaning; controllers are searched by number because their numbers have gaps. The functions keep
// no state, and the names returned as pointers are string literals that stay valid for the whole
// run. Numbers without a name are answered differently: programName gives an empty string,
// drumName and controllerName give null, and keyName falls back to the bare number.
constexpr std::array<const char*, 12> PitchNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};

// The place in the list is the program number as stored in the event, counted from 0: entry 0 is
// the grand piano and entry 40 the violin. The listing adds 1 only when it prints the number, so
// violin appears as program 41. The order is that of General MIDI, in families of eight, so a new
// or removed line would shift the name of each program after it.
constexpr auto ProgramNames = std::to_array<const char*>({"Acoustic Grand Piano",
                                                          "Bright Acoustic Piano",
                                                          "Electric Grand Piano",
                                                          "Honky-tonk Piano",
                                                          "Electric Piano 1",
                                                          "Electric Piano 2",
                                                          "Harpsichord",
                                                          "Clavi",
                                                          "Celesta",
                                                          "Glockenspiel",
                                                          "Music Box",
                                                          "Vibraphone",
                                                          "Marimba",
                                                          "Xylophone",
                                                          "Tubular Bells",
                                                          "Dulcimer",
                                                          "Drawbar Organ",
                                                          "Percussive Organ",
                                                          "Rock Organ",
                                                          "Church Organ",
                                                          "Reed Organ",
                                                          "Accordion",
                                                          "Harmonica",
                                                          "Tango Accordion",
                                                          "Acoustic Guitar (nylon)",
                                                          "Acoustic Guitar (steel)",
                                                          "Electric Guitar (jazz)",
                                                          "Electric Guitar (clean)",
                                                          "Electric Guitar (muted)",
                                                          "Overdriven Guitar",
                                                          "Distortion Guitar",
                                                          "Guitar Harmonics",
                                                          "Acoustic Bass",
                                                          "Electric Bass (finger)",
                                                          "Electric Bass (pick)",
                                                          "Fretless Bass",
                                                          "Slap Bass 1",
                                                          "Slap Bass 2",
                                                          "Synth Bass 1",
                                                          "Synth Bass 2",
                                                          "Violin",
                                                          "Viola",
                                                          "Cello",
                                                          "Contrabass",
                                                          "Tremolo Strings",
                                                          "Pizzicato Strings",
                                                          "Orchestral Harp",
                                                          "Timpani",
                                                          "String Ensemble 1",
                                                          "String Ensemble 2",
                                                          "Synth Strings 1",
                                                          "Synth Strings 2",
                                                          "Choir Aahs",
                                                          "Voice Oohs",
                                                          "Synth Voice",
                                                          "Orchestra Hit",
                                                          "Trumpet",
                                                          "Trombone",
                                                          "Tuba",
                                                          "Muted Trumpet",
                                                          "French Horn",
                                                          "Brass Section",
                                                          "Synth Brass 1",
                                                          "Synth Brass 2",
                                                          "Soprano Sax",
                                                          "Alto Sax",
                                                          "Tenor Sax",
                                                          "Baritone Sax",
                                                          "Oboe",
                                                          "English Horn",
                                                          "Bassoon",
                                                          "Clarinet",
                                                          "Piccolo",
                                                          "Flute",
                                                          "Recorder",
                                                          "Pan Flute",
                                                          "Blown Bottle",
                                                          "Shakuhachi",
                                                          "Whistle",
                                                          "Ocarina",
                                                          "Lead 1 (square)",
                                                          "Lead 2 (sawtooth)",
                                                          "Lead 3 (calliope)",
                                                          "Lead 4 (chiff)",
                                                          "Lead 5 (charang)",
                                                          "Lead 6 (voice)",
                                                          "Lead 7 (fifths)",
                                                          "Lead 8 (bass + lead)",
                                                          "Pad 1 (new age)",
                                                          "Pad 2 (warm)",
                                                          "Pad 3 (polysynth)",
                                                          "Pad 4 (choir)",
                                                          "Pad 5 (bowed)",
                                                          "Pad 6 (metallic)",
                                                          "Pad 7 (halo)",
                                                          "Pad 8 (sweep)",
                                                          "FX 1 (rain)",
                                                          "FX 2 (soundtrack)",
                                                          "FX 3 (crystal)",
                                                          "FX 4 (atmosphere)",
                                                          "FX 5 (brightness)",
                                                          "FX 6 (goblins)",
                                                          "FX 7 (echoes)",
                                                          "FX 8 (sci-fi)",
                                                          "Sitar",
                                                          "Banjo",
                                                          "Shamisen",
                                                          "Koto",
                                                          "Kalimba",
                                                          "Bag pipe",
                                                          "Fiddle",
                                                          "Shanai",
                                                          "Tinkle Bell",
                                                          "Agogo",
                                                          "Steel Drums",
                                                          "Woodblock",
                                                          "Taiko Drum",
                                                          "Melodic Tom",
                                                          "Synth Drum",
                                                          "Reverse Cymbal",
                                                          "Guitar Fret Noise",
                                                          "Breath Noise",
                                                          "Seashore",
                                                          "Bird Tweet",
                                                          "Telephone Ring",
                                                          "Helicopter",
                                                          "Applause",
                                                          "Gunshot"});
// The array takes its size from the list, so a missing or extra name stops the build here.
// programName relies on this, as it checks against 128 and not against the size of the array. Two
// names in the wrong order are not noticed.
static_assert(ProgramNames.size() == 128, "one name per program");

// The key that the first drum name belongs to. drumName subtracts it to get an index, so it must
// change together with the start of the list below.
constexpr int FirstDrum = 35;
// One name for each key from 35 upwards without gaps, in the order of the General MIDI percussion
// keys. Key 38 is entry 3, "Acoustic Snare", and the last entry, "Open Triangle", belongs to key
// 81. A key in the middle cannot simply be left out, since the names after it would all move down
// by one.
constexpr auto DrumNames = std::to_array<const char*>({"Acoustic Bass Drum",
                                                       "Bass Drum 1",
                                                       "Side Stick",
                                                       "Acoustic Snare",
                                                       "Hand Clap",
                                                       "Electric Snare",
                                                       "Low Floor Tom",
                                                       "Closed Hi-Hat",
                                                       "High Floor Tom",
                                                       "Pedal Hi-Hat",
                                                       "Low Tom",
                                                       "Open Hi-Hat",
                                                       "Low-Mid Tom",
                                                       "Hi-Mid Tom",
                                                       "Crash Cymbal 1",
                                                       "High Tom",
                                                       "Ride Cymbal 1",
                                                       "Chinese Cymbal",
                                                       "Ride Bell",
                                                       "Tambourine",
                                                       "Splash Cymbal",
                                                       "Cowbell",
                                                       "Crash Cymbal 2",
                                                       "Vibraslap",
                                                       "Ride Cymbal 2",
                                                       "Hi Bongo",
                                                       "Low Bongo",
                                                       "Mute Hi Conga",
                                                       "Open Hi Conga",
                                                       "Low Conga",
                                                       "High Timbale",
                                                       "Low Timbale",
                                                       "High Agogo",
                                                       "Low Agogo",
                                                       "Cabasa",
                                                       "Maracas",
                                                       "Short Whistle",
                                                       "Long Whistle",
                                                       "Short Guiro",
                                                       "Long Guiro",
                                                       "Claves",
                                                       "Hi Wood Block",
                                                       "Low Wood Block",
                                                       "Mute Cuica",
                                                       "Open Cuica",
                                                       "Mute Triangle",
                                                       "Open Triangle"});
// 81 is the last key with a name and both ends count, which makes 81 - 35 + 1 = 47 names. As with
// the programs, this checks the count and not the order.
static_assert(DrumNames.size() == 81 - FirstDrum + 1, "one name per key of the kit");

// Pairs a controller number with its name. The number is written out because the named controllers
// are scattered over the range; a table indexed by number would be mostly holes.
struct ControllerEntry {
    int number;
    const char* name;
};

// Numbers that are not listed, such as 3 or 9, have no name, and controllerName returns null for
// them. The entries stand in rising order for the reader only; the search does not depend on it,
// but a number listed twice would get the first of its names. A name ending in Lsb marks the low
// seven bits of a value whose high seven bits have a controller of their own: 38 belongs to 6 and
// 32 to 0.
constexpr auto ControllerNames = std::to_array<ControllerEntry>({
    {0, "BankSelect"},    {1, "Modulation"},     {2, "Breath"},
    {4, "Foot"},          {5, "PortamentoTime"}, {6, "DataEntry"},
    {7, "Volume"},        {8, "Balance"},        {10, "Pan"},
    {11, "Expression"},   {32, "BankSelectLsb"}, {38, "DataEntryLsb"},
    {64, "Sustain"},      {65, "Portamento"},    {66, "Sostenuto"},
    {67, "SoftPedal"},    {71, "Resonance"},     {72, "ReleaseTime"},
    {73, "AttackTime"},   {74, "Brightness"},    {84, "PortamentoControl"},
    {91, "Reverb"},       {93, "Chorus"},        {94, "Variation"},
    {98, "NrpnLsb"},      {99, "NrpnMsb"},       {100, "RpnLsb"},
    {101, "RpnMsb"},      {120, "AllSoundOff"},  {121, "ResetAllControllers"},
    {123, "AllNotesOff"}, {126, "MonoMode"},     {127, "PolyMode"},
});

// Major keys by sharps from -7 (flats) to 7; a minor key lies three fifths
// further.
constexpr std::array<const char*, 15> MajorKeys = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                   "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
// Uses the same index as the major keys, so an entry here is the relative minor of the major key
// in the same place: index 7, without sharps or flats, holds C major and A minor, and index 10,
// with three sharps, holds A major and F# minor. Both tables must keep the same length and order,
// since keyName works out one index for the two.
constexpr std::array<const char*, 15> MinorKeys = {"Ab", "Eb", "Bb", "F",  "C",  "G",  "D", "A",
                                                   "E",  "B",  "F#", "C#", "G#", "D#", "A#"};
// Serves both as the limit on either side and as the offset that turns -7 to 7 into the indexes 0
// to 14, which is why the key tables have 2 * 7 + 1 = 15 entries.
constexpr int MostSharps = 7;

}  // namespace

// The remainder by 12 picks the pitch and the quotient the octave: key 61 leaves 1 and gives
// "C#4", and key 127 leaves 7 and gives "G9". Black keys are spelled with sharps whatever the key
// signature says, so key 70 is "A#4" and not B flat. The key must not be negative, as its
// remainder would be negative too and would index outside the table; there is no upper limit.
std::string noteName(int key) {
    // Octave -1 holds keys 0 to 11, so key 60 is C4.
    return std::string(PitchNames[static_cast<std::size_t>(key % 12)]) +
           std::to_string(key / 12 - 1);
}

// Takes the number counted from 0, as it stands in the event, and not the one shown to the reader.
// A number outside 0 to 127 gives an empty string and not null, so callers can join the result to
// a string or build one from it without a test, as both listing forms do.
const char* programName(int program) {
    return program >= 0 && program < 128 ? ProgramNames[static_cast<std::size_t>(program)] : "";
}

// Returns null for a key outside the named range, and callers must test for that before they make
// a string of it. The function knows nothing of channels; whether a key means a drum at all is for
// the caller to decide, and the listing asks only on the drum channel.
const char* drumName(int key) {
    // Stays a signed number so that a key below the first drum shows up as negative: key 34 gives
    // -1 and is turned away by the test that follows, where an unsigned index would have wrapped
    // to a huge value.
    const int index = key - FirstDrum;
    // The size is cast to int so that both sides of the comparison are signed. The index is
    // converted for the array only after both bounds have passed.
    return index >= 0 && index < static_cast<int>(DrumNames.size())
               ? DrumNames[static_cast<std::size_t>(index)]
               : nullptr;
}

// Returns null for a controller without a name, which the listing takes as a sign to show the
// number alone: "Control 7 Volume 100" but "Control 3 100".
const char* controllerName(int controller) {
    // A plain search from the front is enough for a table this short, and it lets entries be added
    // anywhere without keeping an order.
    for (const ControllerEntry& entry : ControllerNames) {
        if (entry.number == controller) {
            return entry.name;
        }
    }
    return nullptr;
}

// Takes the number of sharps, with flats as negative numbers, and a flag that means minor for any
// value but 0. So -3 and 0 give "Eb major", while -3 and 1 give "C minor". The caller must already
// have turned the stored byte into a signed number, or flats would arrive as large positive values
// and be named by number.
std::string keyName(int sharps, int minor) {
    // The count comes straight from a file and can be any signed byte, so it is checked before it
    // becomes an index. A count beyond seven has no entry in the tables and is shown as it is, so
    // 9 gives "9 major".
    if (sharps < -MostSharps || sharps > MostSharps) {
        return std::to_string(sharps) + (minor != 0 ? " minor" : " major");
    }
    // The shift by seven makes the index run from 0 for seven flats to 14 for seven sharps. It is
    // never negative here because of the check above, so the conversion to an unsigned type keeps
    // its value.
    const auto index = static_cast<std::size_t>(sharps + MostSharps);
    // The table entry is made a std::string first, because two C strings cannot be joined with a
    // plus sign.
    return std::string(minor != 0 ? MinorKeys[index] : MajorKeys[index]) +
           (minor != 0 ? " minor" : " major");
}
