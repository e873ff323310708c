// What one run holds while it goes: the pass and the line being read, and the
// objects that outlive a stage. Kept apart from the run's settings, which the
// stages only read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/report_key_set.h"
#include "platform/file_system.h"

class SourceReader;
class TempStream;
class TrackStore;
struct SourceMap;
struct IncludedText;
class MacroTexts;
struct LabelTable;

// The stage object that is running: a fatal stop in its middle destroys it
// too, so that its files are closed and a process that goes on after the stop
// (a fuzz target, the next run of a caller) loses nothing of it.
struct RunningStage {
    void* object = nullptr;
    void (*destroy)(void* object) = nullptr;
};

struct RunState {
    std::int16_t passNumber = 0;
    std::int32_t currentLine = 0;
    SourceReader* sourceReader = nullptr;
    TempStream* workStream = nullptr;
    TrackStore* trackStore = nullptr;
    // Set by a caller that wants to know where each event came from.
    SourceMap* sourceMap = nullptr;
    // Its record of where included text lies in the work file.
    IncludedText* includedText = nullptr;
    MacroTexts* macroTable = nullptr;
    LabelTable* labelTable = nullptr;
    // Every file the run has opened as input (the source, its includes, the
    // imported MIDI files), so that the output never takes the place of one.
    std::vector<platform::FileIdentity> inputFiles;
    // 0 while no error has been reported, else the number of the last one.
    std::int16_t lastErrorCode = 0;
    // The run's reports: how many were shown, how many only counted past the
    // run's shownReportCap, and a hash of what each shown one said and where,
    // so that a report made again at the same place (every pass of a repeat
    // reads the same bytes again) is passed over.
    long shownReports = 0;
    long omittedReports = 0;
    ReportKeySet shownReportKeys;
    RunningStage runningStage;
};

// True when path (links followed) leads to one of the run's inputFiles.
bool isInputFile(const std::string& path);

// The state of the run; a new run (resetRunSettings()) starts it afresh.
extern RunState runState;
