/* The Vorbis decoder (Debian's libstb-dev, public domain) compiled once for
   the synthesizer's library: its header carries its implementation. The
   other sources include it with STB_VORBIS_HEADER_ONLY. */
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include "stb_vorbis.h"
