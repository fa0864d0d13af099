#include "repairs/output_names.h"

#include "data/bytestrings.h"
#include "data/name_end.h"

namespace tarvel {

std::string ImageOutputName(const std::string& imageName) { return WithoutDroppedEnd(imageName) + ".new"; }

std::string StructOutputName(const std::string& imageName)
{
    return ExtractFilePath(imageName) + std::string(kStructOutputFileName);
}

}  // namespace tarvel
