#include "output.h"
namespace artgen {
int makeVoice(const QString&, const QString&) { return 0; }
}
