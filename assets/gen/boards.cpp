#include "common.h"
namespace artgen {
void registerBoards(Registry&) {}
}
