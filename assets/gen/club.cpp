#include "common.h"
namespace artgen {
void registerClub(Registry&) {}
}
