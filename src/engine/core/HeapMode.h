// How the heap treats big blocks. A scene load makes big short-lived blocks that should go back
// to the system when freed; a window's frames make and free many middle-sized ones (the software
// GL driver's blocks of 64 KB and more, every frame), which should stay in the heap for the next
// frame: mapping and unmapping them each frame costs page faults and cross-processor flushes.
// Headless runs stay in the load mode throughout.
#pragma once

namespace engine {

// Blocks of 64 KB and more get pages of their own, handed back when freed.
void HeapForLoad();
// Hands back what the load left free, then keeps freed blocks for reuse (the window, once its
// scenery is merged).
void HeapForPlay();

}  // namespace engine
