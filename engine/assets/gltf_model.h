// tinygltf as engine/assets uses it, for the files inside this folder only:
// images are decoded by Texture and encoded by png_encode, so tinygltf is
// built without its own copy of stb. Its implementation is compiled once, in
// tinygltf_impl.cpp.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
