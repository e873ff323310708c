// The options --events, --roll and --play, picked out of the command line:
// what the user asked to see or hear of the song, and the words left for the
// compile.
#pragma once

#include <string>
#include <vector>

#include "listing/event_listing.h"

struct InspectionRequest {
    bool events = false;
    ListingForm form = ListingForm::Text;
    std::string rollName;  // the SVG file to draw; empty: none
    bool play = false;
    // The other words of the command line, the program's name first.
    std::vector<std::string> words;
    // What is wrong with the options themselves, for the user.
    std::string problem;

    bool any() const { return events || !rollName.empty() || play; }
};

// Picks the options out of the command line (before a lone "--").
InspectionRequest parseInspection(int argc, const char* const* argv);
