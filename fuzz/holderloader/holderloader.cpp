// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's loader and rendering over arbitrary file contents: a file is either refused or
// loaded and drawn, never read or drawn beyond its data.
#include "grabwell/core/HolderSeries.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("bitmap", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    grabwell::HolderImage image;
    if (grabwell::loadImageFile(path, image) == grabwell::LoadResult::Loaded)
        (void)grabwell::renderImage(image, QSize(640, 480));
    ::close(fd);
    return 0;
}
