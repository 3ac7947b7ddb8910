/*
 * Gives each thread its own RasterWork, made on first use there.
 */
#include "platform/gdi/RasterWork.h"

namespace gdi {

RasterWork& ThreadRasterWork() {
  thread_local RasterWork work;
  return work;
}

}  // namespace gdi
