// Sessions written as replay scripts, at the level of the program's input polls: a recorded
// script gives the replay the same keys and mouse steps at the same polls, so that it reaches
// the same screens and the same state. Played ones are the script player's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_core.h"

// ---- The session's files -------------------------------------------------------------------
// Opened and checked at the start, before anything runs: the folders of the recording and of
// the dump at exit once each, their names (never a link, a folder, a device or a read-only
// file), and no two of the recording, the dump and the played script one file.

bool StartSessionFiles(const std::string& recordPath, const std::string& playPath,
                       const std::string& dumpPath, std::string& error);
// At the end: the recording put in place whole, and the dump of the program's state written.
// False when any of the session's files failed, each failure said on standard error.
bool FinishSessionFiles(std::string (*stateJson)());
// What the window's note should say, once, after a write of the recording failed; else "".
std::string TakeSessionNote();

// ---- Recording ---------------------------------------------------------------------------
// While recording, the backend hands its input here instead of to the program; the polls
// give it to the program in the order and at the kinds of poll that the replay keeps to,
// and each step is written as it happens, into a file beside the recording's name that takes
// it only when the session has ended and all of it is written. A write that fails ends the
// recording, says so, and leaves the file of that name as it was: a recording cut short
// never looks whole.

bool StartRecording(const std::string& path, std::string& error);
bool Recording();
// A set-up the session started with, written before its first step.
void RecordSetUp(const std::string& name, const std::string& value);
void RecordKeyPress(int code, bool extended);  // a character, or 0 and then a scan code
void RecordMouseMotion(int x, int y);          // screen pixels
void RecordMouseButtons(bool down, int x, int y);  // any button counts as the script's one
void RecordPoll(PollKind kind);
// The window was closed while the program was busy between two polls (a key, a frame); it
// ended at the next poll, where the replay ends too. Said in the script.
void RecordClosedBetweenPolls();
// The polls that saw nothing since the last step, so that the replay ends at the same poll;
// then the file in place. False, said on standard error, when the recording failed.
bool FinishRecording();
