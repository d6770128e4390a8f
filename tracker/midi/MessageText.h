#pragma once
// The one text form of every short message the tracker builds: hexadecimal,
// most significant byte first, so that reading the text as a hexadecimal
// number gives the value the output call takes (status byte lowest). Note
// texts in the song and pending note-offs are stored in this form too.
//
// Builders return texts with the program's "&h" prefix; stored texts (note
// texts, note-offs) carry none. messageValue() reads both.

#include <cstdint>
#include <string>
#include <string_view>

namespace qz::midi {

// The value of a message text, with or without the "&h" prefix. Digits may
// be upper or lower case; reading stops at the first other character.
std::uint32_t messageValue(std::string_view text);

// A value written with as few hexadecimal digits as it needs.
std::string valueDigits(int value);
// One hexadecimal digit for a channel, 0 to F.
std::string channelDigit(int channel);

// The middle of a lane's controller text ("07b" for Volume); lanes 2 to 11.
std::string_view laneText(int lane);
// A lane value sent on a channel: controller change, or pitch bend for Pitch.
std::string laneControllerText(int lane, int value, int channel);

// The note-off (a note-on with velocity 0) of a stored note text: the note's
// two digits, "9" and the channel digit. Stored without prefix.
std::string noteOffText(std::string_view noteText);

std::string pitchBendCentreText(int channel);
std::string allSoundOffText(int channel);
std::string allNotesOffText(int channel);
// The metronome's click: key 37 at velocity 96 on the drum channel, never
// released.
std::string metronomeClickText();
std::string bankSelectMsbText(bool drumTrack, int channel);
std::string bankSelectLsbText(int lsb, int channel);
std::string programChangeText(int program, int channel);
// A note-on with velocity 0: the key released.
std::string noteReleaseText(int key, int channel);
// A note-on at a velocity above 0: the key struck.
std::string noteStrikeText(int key, int velocity, int channel);

}  // namespace qz::midi
