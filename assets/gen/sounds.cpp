#include "output.h"
namespace artgen {
bool writeSounds(const QString&) { return true; }
}
