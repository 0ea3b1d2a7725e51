#pragma once
// `tollvane balance`: many bot players over a content folder, each game a headless run of this
// executable in a process and a data folder of its own, as many at once as there are cores; then
// report.html and report.json, and the warnings on the terminal.

// `argv[0]` is "balance"'s caller (the program); the options follow. Exit code as the game's: 0 done
// (warnings or not), 1 a failure at run time (no player finished, the report could not be written),
// 2 bad options or bad content.
int RunBalance(int argc, const char* const* argv);
