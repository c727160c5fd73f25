#pragma once
// Loading built containers from a temporary folder.
#include "platform/Errors.h"
#include "update/VoxLoadCore.h"

#include "ContainerBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

class ContainerTest : public ::testing::Test {
protected:
    // Writes the container and loads it into FLoader; the TErr text, empty when none was thrown.
    std::string Load(const vxtest::TContainerBuilder& container)
    {
        const std::string file = (FDir / ("c" + std::to_string(FCount++) + ".vaf")).string();
        container.WriteTo(file);
        return LoadPath(file);
    }

    std::string LoadPath(const std::string& file)
    {
        try {
            FLoader.LoadFile(file);
        } catch (const vx::TErr& error) {
            return error.Message.empty() ? "(empty text)" : error.Message;
        }
        return {};
    }

    vxtest::TTempDir FDir;
    vx::TVoxLoadCore FLoader;
    int FCount = 0;
};
