#include "common.h"
namespace artgen {
void registerFlags(Registry&) {}
}
