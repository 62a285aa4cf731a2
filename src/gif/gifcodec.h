#pragma once
// The codec's entry in the program's picture formats. The GIF services of the
// layers above read and write GIF once it is registered; until then they throw,
// so a start-up that forgot it cannot pass for one that has no pictures.
namespace nv::gif {

// Registers "gif" with the picture loader and measures the display's depth.
void RegisterGifCodec();
// Takes it out again at program end.
void UnregisterGifCodec();

}  // namespace nv::gif
