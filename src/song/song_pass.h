#include "core/run_state.h"
// Pass 2: the work file read statement by statement into the track store.
#pragma once

#include <cstdint>
#include <memory>

class SongContext;
class TempStream;

class SongPass {
  public:
    SongPass();
    virtual ~SongPass();
    SongPass(const SongPass&) = delete;
    SongPass& operator=(const SongPass&) = delete;

    // 1 when the song context (and with it the track store) could not be
    // made; 0 once the work file has been read, or a part statement ran into
    // its end. The store is left in runState.trackStore for the writer.
    virtual std::int16_t run();

  private:
    TempStream* stream;
    std::unique_ptr<SongContext> context;
    bool ready = false;
};
