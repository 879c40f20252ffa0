#include "common.h"
namespace artgen {
void registerPieces(Registry&) {}
}
