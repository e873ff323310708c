// Copies a part statement into the work file with its macro references
// resolved.
#pragma once

class SourceReader;
struct MacroFrame;

class PartLineExpander {
  public:
    explicit PartLineExpander(SourceReader& source) : reader(source) {}

    // Called right after the header of a P statement. 0 once the statement
    // has been copied with its ending ';', 1 when the input ended first.
    int expandPartStatement();

  private:
    void skipComment();
    void expandNumberedReference();
    void callNamedMacro();
    // Opens the frame for a reference read at the given nesting. A reference
    // refused for its depth ends all active expansions, so that a macro that
    // refers to itself through several references cannot multiply the
    // refusals.
    bool openFrame(int number, int nesting);
    // Reads the argument list after '(' up to its ')'. Stores into frame when
    // given; false when the call is abandoned (^Z or the end of the input).
    bool collectArguments(MacroFrame* frame);

    SourceReader& reader;
};
