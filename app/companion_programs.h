// The companion programs (the dictionary and voice-input programs) the
// program starts with itself and stops when it ends. Starting them, with
// their shared mappings and messages, comes with their own work; until
// then nothing is started and there is nothing to stop.
#pragma once

class CLxrSettings;

void StartCompanions(const CLxrSettings& settings);
void StopCompanions();
