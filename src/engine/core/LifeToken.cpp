/*
 * Returns a token's memory to the pool allocator Make used.
 */
#include "engine/core/LifeToken.h"

namespace engine {

void LifeToken::Free(LifeToken* token) noexcept { PoolAllocator<LifeToken>{}.deallocate(token, 1); }

}  // namespace engine
