#include "office/RegisterContentTypes.h"

#include "office/Data/OfficeData.h"
#include "office/EcsOfficeStartup.h"
#include "office/SceneComponents/EmitterUc.h"
#include "platform/content/TypeRegistry.h"

namespace Office {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::OfficeData;

    registry.Asset<OfficeData>("Office.Data.OfficeData")
        .Field("cameraStartPosition", &OfficeData::cameraStartPosition)
        .Field("cameraStartAngle", &OfficeData::cameraStartAngle)
        .Range(-360.0, 360.0)
        .Field("minAngle", &OfficeData::minAngle)
        .Required()
        .Range(-360.0, 360.0)
        .Field("maxAngle", &OfficeData::maxAngle)
        .Required()
        .Range(-360.0, 360.0)
        .Field("cameraSpeed", &OfficeData::cameraSpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("lookDistance", &OfficeData::lookDistance)
        .Field("scaleSpeed", &OfficeData::scaleSpeed)
        .Required()
        .Range(0.0, 1.0e4);

    registry.Behaviour<EcsOfficeStartup>("Office.EcsOfficeStartup")
        .Field("officeCamera", &EcsOfficeStartup::officeCamera)
        .Required()
        .Field("officeData", &EcsOfficeStartup::officeData)
        .Required()
        .Field("emitterUc", &EcsOfficeStartup::emitterUc)
        .Required();

    registry.Behaviour<SceneComponents::EmitterUc>("Office.SceneComponents.EmitterUc");
}

}  // namespace Office
