#include "ciclo_fixture.h"
