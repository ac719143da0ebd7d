#include "app/companion_programs.h"

void StartCompanions(const CLxrSettings&) {}

void StopCompanions() {}
