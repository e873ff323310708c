// Merging a Standard MIDI File into the song: its tracks placed from a
// part's current time (or onto the conductor track), their times converted
// to the song's time base.
#pragma once

#include <cstdint>
#include <string>

class SongContext;

// The kinds of events a filter bit drops.
namespace import_filter {
constexpr std::uint8_t Texts = 0x01;  // meta events 0x01 to 0x0F
constexpr std::uint8_t Tempo = 0x02;
constexpr std::uint8_t TimeSignature = 0x04;
constexpr std::uint8_t KeySignature = 0x08;
constexpr std::uint8_t SystemExclusive = 0x10;
constexpr std::uint8_t Programs = 0x20;  // program changes and bank selects
constexpr std::uint8_t Default = Tempo | TimeSignature | KeySignature;
}  // namespace import_filter

constexpr int HighestImportPart = 32;

// Imports the file into part partNumber (1 to 32), or with 0 onto the
// conductor track at part 1's time. The events keep their own channels; a
// part then goes on after the longest imported track. Every problem of the
// file is reported (errors 2, 3, 39, 40, 45) and ends the import or passes
// over the event; whatever the file holds, nothing outside it is read and
// every stored record is whole. The part's channel and output track are the
// same afterwards.
void importMidiFile(SongContext& song, const std::string& fileName, int partNumber,
                    std::uint8_t filter);
