// Room for registered class descriptors, many to a block: a module's start makes hundreds of
// descriptors one after the other and its stop drops them together, so one allocation holds a
// block of them and the block goes back to the heap when the last descriptor in it goes.
#pragma once

#include <cstddef>

// Room for an object of size bytes (aligned as the heap aligns): a slot of a block for sizes
// up to kQvDescriptorSlotSize, else a block of its own. Code 9 when the heap is exhausted.
void* qvDescriptorRoom(std::size_t size);
// Gives back room that qvDescriptorRoom handed out for the same size; null does nothing.
void qvFreeDescriptorRoom(void* room, std::size_t size) noexcept;

inline constexpr std::size_t kQvDescriptorSlotSize = 176;
