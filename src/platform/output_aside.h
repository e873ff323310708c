// Platform layer: standard output put aside while a listing is to follow.
#pragma once

namespace platform {

// For its life, what the process writes to standard output goes to standard
// error (so that a listing on standard output stays apart from the messages).
class OutputToErrorStream {
  public:
    OutputToErrorStream();
    ~OutputToErrorStream();
    OutputToErrorStream(const OutputToErrorStream&) = delete;
    OutputToErrorStream& operator=(const OutputToErrorStream&) = delete;

  private:
    int savedOutput = -1;
};

}  // namespace platform
