/*
 * Renders the photo camera into a temporary target, copies the pixels into a texture and wraps
 * that in a sprite, all within one call. The sprite uses the copy, so the target can be released
 * before returning.
 */
#include "game/clients/CharacterPhoto.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

std::shared_ptr<engine::Sprite> CharacterPhoto::TakePhoto() {
    engine::Camera* camera = photoCamera.Get();
    if (!camera) return nullptr;
    // A side of 0 or less becomes 1, so 0 by -5 gives a 1 by 1 picture.
    const int width = std::max(1, photoSize.x);
    const int height = std::max(1, photoSize.y);

    auto target = engine::RenderTexture::Create(width, height, 24, engine::RenderTextureFormat::ARGB32);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0, 0, 0, 0);
    camera->targetTexture = target;
    camera->Render();

    // ReadPixels copies from the active render target, so it must be set first.
    engine::RenderTexture::SetActive(target);
    auto picture =
        engine::Texture2D::Create(target->Width(), target->Height(), engine::TextureFormat::RGBA32, false);
    picture->ReadPixels(
        engine::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())), 0, 0);
    picture->Apply();

    // The camera and the active slot let go of the target before it is released.
    camera->targetTexture = nullptr;
    engine::RenderTexture::SetActive(nullptr);
    target->Release();

    return engine::Sprite::Create(
        picture,
        engine::Rect(0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())),
        engine::Vector2(0.5f, 0.5f));
}
