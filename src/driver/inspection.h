// --events, --roll and --play: the song listed, drawn or played instead of (or
// besides) being written, for a source that is compiled first or for a
// Standard MIDI File as it is.
#pragma once

#include <optional>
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

// Carries the request out, in a process set up as for a compile; gives the
// exit status.
int runInspection(const InspectionRequest& request);
