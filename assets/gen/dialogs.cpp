#include "common.h"
namespace artgen {
void registerDialogs(Registry&) {}
}
